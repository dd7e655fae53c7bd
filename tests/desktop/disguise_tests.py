"""Desktop tests of the boss key's disguises: each kind, put up by F1 or by
the menu bar's ゲーム → ボスキー, in a window and in full screen, must show
nothing of the game while it is up and leave the game as it found it."""

import contextlib

from desktop import Failure, Game, wait_until
from steps import (FULL_SCREEN_800, NOTEPAD, Layout, answer_greeting, area, menu_bar_box, menu_popup, mostly_light,
                   note_state_changes, open_menu, park_pointer, play_cases, show_full_screen_menu_bar,
                   title_follows_pointer, title_taking_keys, wait_black, window_state)

# The kinds of disguise: (name, setting, whether the desktop has a
# notification area, what shows). The tray icon with no notification area to
# show in falls back to the black screen.
KINDS = [("the black screen", 0, False, "black"), ("the notepad", 1, False, "notepad"),
         ("the tray icon without a notification area", 2, False, "black"), ("the tray icon", 2, True, "tray")]


GAME_MENU_X = 115  # ゲーム on the menu bar, from its left end


def by_f1(game, full_screen):
    game.desktop.key("F1")


def by_menu_bar(game, full_screen):
    """ゲーム → ボスキー, the menu's last row."""
    desktop = game.desktop
    if full_screen:
        show_full_screen_menu_bar(game)
        desktop.click(1, 0.05, at=(GAME_MENU_X, 10))
        popup = menu_popup(game)
    else:
        popup = open_menu(game, GAME_MENU_X)
    x, y, _, height = desktop.geometry(popup)
    desktop.click(1, 0.05, at=(x + 40, y + height - 12))


# How the disguise is put up: (way, how many round trips: more than one by F1,
# so that what drifts a little each time shows).
WAYS = {"F1": (by_f1, 3), "ゲーム → ボスキー": (by_menu_bar, 1)}


def game_menu_bar(game, full_screen):
    """The game's menu bar as it shows (in full screen, with the pointer on
    the top row, after which the pointer is parked and the bar goes): its
    box and the screen with it."""
    box = menu_bar_box(game, full_screen)
    if not full_screen:
        return box, wait_until("the menu bar", lambda: mostly_light(p := game.desktop.grab(), box) and p)
    picture = show_full_screen_menu_bar(game)
    park_pointer(game.desktop)
    wait_until("the menu bar to go with the pointer off the top row",
               lambda: not mostly_light(game.desktop.grab(), box))
    return box, picture


def shows_menu_bar(picture, bar):
    """Whether `picture` shows the game's menu bar `bar` where it was: a
    notepad's bar, with other titles, is not the game's."""
    box, shown = bar
    return picture.differing(shown, box) < area(box) // 20


def disguise_up(game, look, name, client, bar, note):
    """Waits for the disguise that shows `look`, then notes what of the game
    shows: a title of the game's window that names the game, the game's menu
    bar; the black screen must keep the window on the screen and cover its
    client area `client` whole, the tray icon take the window off the screen
    and show in the notification area."""
    desktop = game.desktop
    window = game.window()
    if look == "notepad":
        wait_until("the notepad", lambda: desktop.windows(NOTEPAD))
    else:
        wait_until("the game's title to go", lambda: window not in desktop.windows(Game.TITLE))
    for title, value in desktop.properties(window, "WM_NAME", "_NET_WM_NAME").items():
        if "tamaro" in (value or "").lower():
            note(f"while {name} is up the window's {title} names the game", value)
    if look == "tray":
        try:
            wait_until("the window to leave the screen", lambda: not desktop.shown(window), timeout=10)
        except Failure:
            note(f"{name} left the window on the screen")
        try:
            wait_until("the game's icon in the notification area", lambda: desktop.tray_icons("tamaro"), timeout=10)
        except Failure:
            note(f"{name} shows no icon in the notification area")
        return
    try:
        wait_until("the game's menu bar to go", lambda: not shows_menu_bar(desktop.grab(), bar), timeout=10)
    except Failure:
        note(f"{name} shows the game's menu bar")
    if look == "notepad":
        return
    if not desktop.shown(window):
        note(f"{name} took the window off the screen (unmapped or minimised)")
        return
    wrong = wait_black(desktop, client, desktop.pointer())
    if wrong:
        note(f"{name} leaves part of the client area unblack", wrong)


def restore_by_tray_icon(game, trip):
    """A click on the tray icon, or every second time its menu's 元に戻す;
    answers which."""
    desktop = game.desktop
    icon = wait_until("the game's icon in the notification area", lambda: desktop.tray_icons("tamaro"))[0]
    x, y, width, height = desktop.geometry(icon)
    if trip % 2 == 0:
        desktop.click(1, 0.05, at=(x + width // 2, y + height // 2))
        return "a click on the tray icon"
    desktop.click(3, 0.05, at=(x + width // 2, y + height // 2))
    px, py, _, _ = desktop.geometry(menu_popup(game))
    desktop.click(1, 0.05, at=(px + 40, py + 12))
    return "the tray icon's 元に戻す"


def disguise_down(game, look, name, full_screen, bar, trip, note):
    """F1 over the disguise (the tray icon's click or menu for the tray
    icon), and y to its question 戻しますか？: the game must come back and take
    the keyboard. Over the full screen's black screen the pointer waits on
    the top row meanwhile, where the game's menu bar must not show."""
    desktop = game.desktop
    window = game.window()
    title = NOTEPAD if look == "notepad" else Game.TITLE
    shown = desktop.windows(title)
    top_row = full_screen and look == "black"
    if top_row:
        desktop.move(800, 0)
    if look == "tray":
        way = restore_by_tray_icon(game, trip)
    else:
        desktop.key("F1")
        way = f"F1 over {name}"
    try:
        question = wait_until("the question 戻しますか？", lambda: [w for w in desktop.windows(title) if w not in shown])[0]
    except Failure:
        raise Failure(f"{way} did not ask 戻しますか？")
    wait_until("the question to take the keyboard", lambda: desktop.active_window() == question)
    if top_row:
        # The question came for the key pressed after the pointer's move:
        # the game has heard of both.
        if shows_menu_bar(desktop.grab(), bar):
            note(f"the pointer on the top row over {name} shows the game's menu bar")
        park_pointer(desktop)
    desktop.key("y")
    try:
        wait_until("the game back", lambda: question not in desktop.windows(title) and
                   window in desktop.windows(Game.TITLE) and not desktop.windows(NOTEPAD))
    except Failure:
        raise Failure(f"y to 戻しますか？ did not bring the game back from {name}")
    game.wait_keyboard("y to 戻しますか？")


def round_trips(desktop, tamaro, full_screen, way, kind, note):
    """The disguise `kind` put up by `way` and taken down as many times as
    the way asks; after them the window must be as it was before, and the
    pointer, a click and a key must reach the game."""
    put_up, trips = WAYS[way]
    name, setting, tray, look = kind
    settings = (FULL_SCREEN_800 if full_screen else ()) + (
        ("FullScreenDisguiseType" if full_screen else "WindowDisguiseType", setting),)
    with desktop.tray() if tray else contextlib.nullcontext(), Game(desktop, tamaro, settings) as game:
        title_taking_keys(game, full_screen)
        bar = game_menu_bar(game, full_screen)
        before = window_state(game, full_screen)
        client = Layout.of(game, full_screen).box((0, 0, 800, 600))
        for trip in range(trips):
            put_up(game, full_screen)
            park_pointer(desktop)
            disguise_up(game, look, name, client, bar, note)
            disguise_down(game, look, name, full_screen, bar, trip, note)
        note_state_changes(game, full_screen, before, f"{trips} round trip(s)", note)
        try:
            wait_until("the tray icon to go", lambda: not desktop.tray_icons("tamaro"), timeout=10)
        except Failure:
            note(f"the tray icon stays after {trips} round trip(s)")
        started = game.mark()
        title_follows_pointer(game, Layout.of(game, full_screen))
        answer_greeting(game, started)
        game.quit_by_signal()


def disguise_cases(desktop, tamaro, full_screen, way):
    """Every kind of disguise put up by `way` in full screen or a window."""
    mode = "full screen" if full_screen else "a window"
    play_cases([(f"{kind[0]} by {way} in {mode}",
                 lambda note, kind=kind: round_trips(desktop, tamaro, full_screen, way, kind, note))
                for kind in KINDS])


def disguises_windowed_by_f1(desktop, tamaro):
    disguise_cases(desktop, tamaro, False, "F1")


def disguises_windowed_by_menu_bar(desktop, tamaro):
    disguise_cases(desktop, tamaro, False, "ゲーム → ボスキー")


def disguises_full_screen_by_f1(desktop, tamaro):
    disguise_cases(desktop, tamaro, True, "F1")


def disguises_full_screen_by_menu_bar(desktop, tamaro):
    disguise_cases(desktop, tamaro, True, "ゲーム → ボスキー")


TESTS = {test.__name__: test for test in (disguises_windowed_by_f1, disguises_windowed_by_menu_bar,
                                          disguises_full_screen_by_f1, disguises_full_screen_by_menu_bar)}
