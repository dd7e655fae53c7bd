"""Desktop tests of the boss key's disguises."""

from desktop import Failure, Game, wait_until
from steps import (FULL_SCREEN, FULL_SCREEN_800, Layout, NOTEPAD, park_pointer, play_cases, title_follows_pointer,
                   title_ready, wait_black, window_state)

DISGUISES = [(0, "the black screen"), (1, "the notepad"), (2, "the black screen for the tray icon")]


def disguise_shown(game, kind, name, client, pointer, note):
    """After F1: waits for the disguise of `kind`, then notes what is wrong
    with it: a title of the game's window that names the game; for the
    black screen, the window off the screen or the client area (`client`)
    not wholly black."""
    desktop = game.desktop
    window = game.window()
    if kind == 1:
        wait_until("the notepad", lambda: desktop.windows(NOTEPAD))
    else:
        wait_until("the game's title to go", lambda: window not in desktop.windows(Game.TITLE))
    for title, value in desktop.properties(window, "WM_NAME", "_NET_WM_NAME").items():
        if "tamaro" in (value or "").lower():
            note(f"while {name} is up the window's {title} names the game", value)
    if kind == 1:
        return
    if not desktop.shown(window):
        note(f"{name} took the window off the screen (unmapped or minimised)")
        return
    wrong = wait_black(desktop, client, pointer)
    if wrong:
        note(f"{name} leaves part of the client area unblack", wrong)


def disguise_taken_down(game, kind, name):
    """F1 over the disguise of `kind`, and y to its question 戻しますか？: the
    game must come back and take the keyboard."""
    desktop = game.desktop
    window = game.window()
    title = NOTEPAD if kind == 1 else Game.TITLE
    shown = desktop.windows(title)
    desktop.key("F1")
    try:
        question = wait_until("the question 戻しますか？", lambda: [w for w in desktop.windows(title) if w not in shown])[0]
    except Failure:
        raise Failure(f"F1 over {name} did not ask 戻しますか？")
    wait_until("the question to take the keyboard", lambda: desktop.active_window() == question)
    desktop.key("y")
    try:
        wait_until("the game back", lambda: question not in desktop.windows(title) and
                   window in desktop.windows(Game.TITLE) and not desktop.windows(NOTEPAD))
    except Failure:
        raise Failure(f"y to 戻しますか？ did not bring the game back from {name}")
    game.wait_keyboard("y to 戻しますか？")


def disguise_round_trips(desktop, tamaro, full_screen):
    """Three round trips through each disguise the boss key puts up (F1, and
    F1 and y to 戻しますか？): while it is up no title of the game's window names
    the game, and the black screen keeps the window on the screen and covers
    its client area whole; after them the window is where it was, as large,
    in the same mode, with its menu bar in a window, and START lights under
    the pointer. openbox has no tray: the tray icon falls back to the black
    screen."""
    mode = "full screen" if full_screen else "a window"
    settings = FULL_SCREEN_800 if full_screen else ()
    kind_setting = "FullScreenDisguiseType" if full_screen else "WindowDisguiseType"

    def round_trips(kind, name, note):
        with Game(desktop, tamaro, settings + ((kind_setting, kind),)) as game:
            park_pointer(desktop)
            rest = desktop.pointer()
            game.start_from_launcher()
            if full_screen:
                game.wait_log(FULL_SCREEN)
            title_ready(game)
            before = window_state(game, full_screen)
            client = Layout.of(game, full_screen).box((0, 0, 800, 600))
            desktop.activate(game.window())
            game.wait_keyboard("the title")
            for _ in range(3):
                desktop.key("F1")
                disguise_shown(game, kind, name, client, rest, note)
                disguise_taken_down(game, kind, name)
            try:
                wait_until("the window as it was", lambda: window_state(game, full_screen) == before, timeout=10)
            except Failure:
                after = window_state(game, full_screen)
                for what in before:
                    if after[what] != before[what]:
                        note(f"after 3 round trips {what} is {after[what]}, not {before[what]} as before")
            title_follows_pointer(game, Layout.of(game, full_screen))
            game.quit_by_signal()

    play_cases([(f"{name} in {mode}", lambda note, kind=kind, name=name: round_trips(kind, name, note))
                for kind, name in DISGUISES])


def disguise_round_trips_windowed(desktop, tamaro):
    disguise_round_trips(desktop, tamaro, False)


def disguise_round_trips_full_screen(desktop, tamaro):
    disguise_round_trips(desktop, tamaro, True)


TESTS = {test.__name__: test for test in (disguise_round_trips_windowed, disguise_round_trips_full_screen)}
