"""Desktop tests of the game's window: where it stands and how large it is
through display switches, the window manager's maximising and the game's
ends, and the ends a desktop brings (quit signals, the frame's close)."""

import ctypes
import os
import re
import signal
import struct
import subprocess

from desktop import WAIT, Failure, Game, wait_until
from disguise_tests import KINDS, disguise_down, disguise_up, game_menu_bar
from steps import (FULL_SCREEN, FULL_SCREEN_800, NOTEPAD, WINDOWED, YES_TOP, Layout, choose, lit_answers, menu_closed,
                   menu_popup, mostly_light, new_game, note_state_changes, park_pointer, play_cases, still_picture,
                   switch_by_menu, switch_display, title_ready, title_taking_keys, window_state)

# Where a run before left the window's client area: the game opens it there.
OLD_PLACE = (100, 100)


def client_rect(origin, size=(800, 600)):
    """The client area's left, top, right and bottom, as "WindowRect" holds
    them."""
    return origin[0], origin[1], origin[0] + size[0], origin[1] + size[1]


def place_setting(origin):
    return "WindowRect", struct.pack("<4i", *client_rect(origin))


def registry_values(game):
    """The values the game left in its registry as the next start reads
    them: DWORDs as numbers, binary values as bytes."""
    values = {}
    for name, kind, value in re.findall(r'^"(\w+)"=(dword|hex):([0-9a-f,]*)$', game.registry(), re.M | re.I):
        values[name] = int(value, 16) if kind == "dword" else bytes.fromhex(value.replace(",", ""))
    return values


def stored_rect(game):
    """The client area's rectangle the game stored in "WindowRect", or
    None."""
    stored = registry_values(game).get("WindowRect")
    return struct.unpack("<4i", stored) if stored is not None and len(stored) == 16 else stored


def opens_at(game, origin):
    """Waits until the window stands with its client area at `origin`;
    answers None, or where it stands instead."""
    try:
        wait_until(f"the client area at {origin}", lambda: game.client_origin() == origin, timeout=10)
        return None
    except Failure:
        return game.client_origin()


def next_start_opens_at(game, origin, note):
    """The game started from the launcher must open its window with the
    client area at `origin` (noted otherwise); ends it by a signal."""
    park_pointer(game.desktop)
    game.start_from_launcher()
    elsewhere = opens_at(game, origin)
    if elsewhere:
        note(f"the next start opened the window at {elsewhere}, not at {origin}")
    game.quit_by_signal()


def move_window(game, to):
    """The window manager moves the game's window (its frame's corner) to
    `to`, as a task bar's move does; waits until the window has moved and
    answers where its client area starts then."""
    before = game.client_origin()
    game.desktop.xdotool("windowmove", game.window(), *to)
    return wait_until("the window to move", lambda: (origin := game.client_origin()) != before and origin)


def title_bar(game):
    """The middle of the window's title bar, which openbox's frame holds
    above the window (the frame's top extent)."""
    desktop = game.desktop
    window = game.window()
    x, y, width, _ = desktop.geometry(window)
    _, _, top, _ = map(int, desktop.properties(window, "_NET_FRAME_EXTENTS")["_NET_FRAME_EXTENTS"].split(","))
    return x + width // 2, y - top // 2


def handled_by_window_manager(game):
    """Waits until openbox has handled what was asked of it before: it
    handles requests in order, and one it carries out (keeping the window
    above the others) shows once it has; that one is taken back."""
    window = game.window()
    for change, shown in [("add", True), ("remove", False)]:
        game.desktop.wmctrl("-i", "-r", window, "-b", f"{change},above")
        wait_until(f"openbox to {change} the window's state above",
                   lambda: ("_NET_WM_STATE_ABOVE" in game.desktop.states(window)) == shown)


def drag_window(game, by):
    """The player drags the window by its title bar `by` (dx, dy); waits
    until the client area has followed and answers where it starts. openbox
    takes the press, starts the move at the next motion and moves the window
    at the motions after; each is handled before the next comes, as a
    player's hand is slower than openbox."""
    desktop = game.desktop
    x, y = title_bar(game)
    before = game.client_origin()
    to = before[0] + by[0], before[1] + by[1]
    desktop.xdotool("mousemove", x, y, "mousedown", 1)
    try:
        handled_by_window_manager(game)
        desktop.move(x + 5, y + 5)
        handled_by_window_manager(game)
        desktop.move(x + by[0], y + by[1])
        try:
            wait_until("the window to follow the drag", lambda: game.client_origin() == to, timeout=10)
        except Failure:
            raise Failure(f"the drag of the title bar left the client area at {game.client_origin()}, not at {to}")
    finally:
        desktop.xdotool("mouseup", 1)
    park_pointer(desktop)
    return to


def window_place_through_switches(desktop, tamaro):
    """The window the player moved comes back from full screen (Alt+Enter
    twice) where the player left it, not where a run before left it: after
    a drag of its title bar, and after a move by the window manager once it
    has been to full screen and back."""
    def moves(note):
        with Game(desktop, tamaro, (place_setting(OLD_PLACE),)) as game:
            park_pointer(desktop)
            game.start_from_launcher()
            title_ready(game)
            elsewhere = opens_at(game, OLD_PLACE)
            if elsewhere:
                raise Failure(f"the game opened its window at {elsewhere}, not at the stored {OLD_PLACE}")
            for how, move in [("a drag of its title bar", lambda: drag_window(game, (250, 150))),
                              ("the window manager", lambda: move_window(game, (300, 200)))]:
                origin = move()
                switch_display(game, FULL_SCREEN)
                switch_display(game, WINDOWED)
                elsewhere = opens_at(game, origin)
                if elsewhere:
                    note(f"moved by {how} to {origin}, the window came back from full screen at {elsewhere}")
            game.quit_by_signal()

    play_cases([("the window moved", moves)])


def covers_screen(desktop, place):
    x, y, width, height = place
    return x <= 0 and y <= 0 and x + width >= desktop.width and y + height >= desktop.height


def started_in_full_screen(game):
    title_taking_keys(game, True)


def full_screen_from_a_moved_window(game):
    game.start_from_launcher()
    title_ready(game)
    move_window(game, (300, 200))
    switch_display(game, FULL_SCREEN)


def window_goes_straight_to_its_place(desktop, tamaro):
    """From full screen back to a window, by each way and from each start,
    the window manager puts the window nowhere but over the whole screen or
    at its place: a window shown for a moment elsewhere (the new size at the
    full screen's corner) takes a click meant for the game, or lets it fall
    on the desktop."""
    starts = [("started in full screen", FULL_SCREEN_800, started_in_full_screen),
              ("full screen from a moved window", (place_setting(OLD_PLACE),), full_screen_from_a_moved_window)]
    ways = [("Alt+Enter", lambda game: switch_display(game, WINDOWED)),
            ("表示 → フルスクリーン", lambda game: switch_by_menu(game, WINDOWED))]

    def case(start, way):
        (_, settings, begin), (_, switch) = start, way

        def play(note):
            with Game(desktop, tamaro, settings) as game:
                park_pointer(desktop)
                begin(game)
                with desktop.frame_places(game.window()) as places:
                    switch(game)
                    handled_by_window_manager(game)
                if not places:
                    raise Failure("the window manager never moved the window")
                astray = [place for place in places[:-1]
                          if place[:2] != places[-1][:2] and not covers_screen(desktop, place)]
                if astray:
                    note(f"the frame stood at {astray} on its way to {places[-1]}")
                game.quit_by_signal()
        return f"{way[0]}, {start[0]}", play

    play_cases([case(start, way) for start in starts for way in ways])


def answer_yes(game, what):
    """A click on はい of 本当に終了してもよろしいですか？ in full screen, once はい
    lights under the pointer; the game must end. The pointer goes to はい
    once the question shows, its default いいえ lit: a player aims at what
    shows, and the game opens the question only when it comes to the end
    asked for, maybe after a move made meanwhile, which lit nothing."""
    layout = Layout.of(game, True)
    wait_until("the question with いいえ lit", lambda: lit_answers(game.desktop.grab(), layout) == ("いいえ",))
    game.desktop.move(*layout.at(*YES_TOP))
    wait_until("はい to light under the pointer", lambda: lit_answers(game.desktop.grab(), layout) == ("はい",))
    game.desktop.click(1, 0.05)
    game.wait_end(what)


def quit_by_menu_row(game, menu):
    """The sample menu's おわる, and はい."""
    choose(game, "おわる", menu)
    answer_yes(game, "おわる and はい")


def quit_by_file_menu(game, menu):
    """ファイル → 終了 from the full screen's menu bar (shown while the pointer
    is at the top), and はい."""
    desktop = game.desktop
    desktop.move(800, 0)
    wait_until("the menu bar over the full screen", lambda: mostly_light(desktop.grab(), (0, 2, 600, 16)))
    desktop.click(1, 0.05, at=(40, 10))
    menu_popup(game)
    desktop.key("x")
    menu_closed(game)
    answer_yes(game, "ファイル → 終了 and はい")


def hang_up(game, menu):
    game.process.send_signal(signal.SIGHUP)
    game.wait_end("SIGHUP")


GAME_QUITS = [("the sample menu's おわる", quit_by_menu_row), ("ファイル → 終了", quit_by_file_menu)]


SIGNAL_ENDS = [("SIGTERM", lambda game, menu: game.quit_by_signal()), ("SIGHUP", hang_up)]


def window_place_at_ends(desktop, tamaro, ends):
    """The window moved, then full screen, then the game's end, each way of
    `ends`: the place the player left the window at is stored in
    "WindowRect" (its client area), and the next start opens the window
    there, not where a run before had left it."""
    def play(end, note):
        with Game(desktop, tamaro, (place_setting(OLD_PLACE),)) as game:
            park_pointer(desktop)
            game.start_from_launcher()
            menu = new_game(game)
            origin = move_window(game, (300, 200))
            switch_display(game, FULL_SCREEN)
            end(game, menu)
            if stored_rect(game) != client_rect(origin):
                note(f"the window moved to {origin} was stored as {stored_rect(game)}")
            left = registry_values(game)
        with Game(desktop, tamaro, tuple(left.items())) as game:
            next_start_opens_at(game, origin, note)

    play_cases([(f"ended by {how} in full screen", lambda note, end=end: play(end, note)) for how, end in ends])


def window_place_at_game_quits(desktop, tamaro):
    window_place_at_ends(desktop, tamaro, GAME_QUITS)


def window_place_at_signals(desktop, tamaro):
    window_place_at_ends(desktop, tamaro, SIGNAL_ENDS)


MAXIMISED = "maximized_vert,maximized_horz"


def maximised(game):
    return "_NET_WM_STATE_MAXIMIZED" in game.desktop.states(game.window())


# What asks openbox to maximise the window; what the last one does stays for
# the disguise's round trip.
MAXIMISE_ATTEMPTS = [
    ("a double click on the title bar",
     lambda game: game.desktop.xdotool("mousemove", *title_bar(game), "click", "--repeat", 2, "--delay", 80, 1)),
    ("wmctrl's maximise", lambda game: game.desktop.wmctrl("-i", "-r", game.window(), "-b", f"add,{MAXIMISED}"))]


def window_not_maximised(desktop, tamaro):
    """No window manager maximises or resizes the window, whose size is the
    game's: after a double click on its title bar and after a request to
    maximise it the window is not maximised, as large and where it was;
    after a round trip through the boss key's disguise of each kind it is
    still, and the game's end stores that place."""
    def attempts(kind, note):
        name, setting, _, look = kind
        with Game(desktop, tamaro, (("WindowDisguiseType", setting),)) as game:
            park_pointer(desktop)
            game.start_from_launcher()
            title_ready(game)
            window = game.window()
            before = desktop.geometry(window)
            state = window_state(game, False)
            for what, attempt in MAXIMISE_ATTEMPTS:
                if maximised(game):  # by the attempt before: given its size back
                    desktop.wmctrl("-i", "-r", window, "-b", f"remove,{MAXIMISED}")
                    wait_until("openbox to give the window its size back", lambda: not maximised(game))
                attempt(game)
                park_pointer(desktop)
                handled_by_window_manager(game)
                if maximised(game):
                    note(f"{what} maximised the window")
                elif desktop.geometry(window) != before:
                    note(f"{what} moved or resized the window", f"{desktop.geometry(window)}, not {before}")
            desktop.activate(window)
            game.wait_keyboard("the window activated")
            bar = game_menu_bar(game, False)
            desktop.key("F1")
            disguise_up(game, look, name, Layout.of(game, False).box((0, 0, 800, 600)), bar, note)
            disguise_down(game, look, name, False, bar, 0, note)
            note_state_changes(game, False, state, f"the round trip through {name}", note)
            if maximised(game):
                note(f"after the round trip through {name} the window is maximised")
            game.quit_by_signal()
            placed = client_rect(state["the client area's origin"])
            if stored_rect(game) != placed:
                note(f"the end stored the window as {stored_rect(game)}, not {placed}")

    # Every kind a desktop without a notification area shows.
    play_cases([(f"{kind[0]} in a window", lambda note, kind=kind: attempts(kind, note))
                for kind in KINDS if not kind[2]])


def hangup_ends_cleanly(desktop, tamaro):
    """SIGHUP (the terminal the game was started from closed, a logout)
    ends the game as its own quit does: status 0, "SafetyQuit" cleared, the
    window's place kept and the log telling of the signal; the next start
    shows no notice of an unclean end and opens the window there."""
    def play(note):
        with Game(desktop, tamaro) as game:
            park_pointer(desktop)
            game.start_from_launcher()
            title_ready(game)
            origin = move_window(game, (300, 200))
            game.process.send_signal(signal.SIGHUP)
            try:
                status = game.process.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                raise Failure("the game did not end")
            if status != 0:
                note(f"the game ended with status {status}")
            left = registry_values(game)
            if left.get("SafetyQuit") != 0:
                note("SafetyQuit was left set")
            if stored_rect(game) != client_rect(origin):
                note(f"the window's place was stored as {stored_rect(game)}, not {client_rect(origin)}")
            if "asked to quit by a signal" not in game.output():
                note("the log does not tell of the signal")
        with Game(desktop, tamaro, tuple(left.items())) as game:
            wait_until("the launcher or the notice of an unclean end",
                       lambda: desktop.windows(Game.TITLE) or desktop.windows("確認"))
            if desktop.windows("確認"):
                raise Failure("the next start showed the notice of an unclean end")
            next_start_opens_at(game, origin, note)

    play_cases([("SIGHUP", play)])


def stopped(process):
    """Whether every thread of `process` is stopped."""
    tasks = f"/proc/{process.pid}/task"
    try:
        return all(re.search(r"^State:\s+[tT]", open(f"{tasks}/{task}/status").read(), re.M)
                   for task in os.listdir(tasks))
    except FileNotFoundError:
        return False


def second_signal_ends_at_once(desktop, tamaro):
    """A second quit signal of another kind, come before the game answered
    the first, ends it at once: it dies of that signal, whatever it shows
    (here the launcher). The game is stopped while both are sent, so that it
    cannot answer the first meanwhile, and both go to its main thread, which
    takes a signal sent to the process while it runs (as the stopped game
    goes on, any of its threads might): it takes them lowest number first,
    SIGHUP before SIGINT before SIGTERM."""
    libc = ctypes.CDLL(None, use_errno=True)

    def send(process, number):
        if libc.tgkill(process.pid, process.pid, number) != 0:
            raise Failure(f"{signal.Signals(number).name} could not be sent: {os.strerror(ctypes.get_errno())}")

    def play(first, second, note):
        with Game(desktop, tamaro) as game:
            wait_until("the launcher", lambda: desktop.windows(Game.TITLE))
            game.wait_log("Launcher: the data is read")
            game.process.send_signal(signal.SIGSTOP)
            try:
                wait_until("the game to stop", lambda: stopped(game.process))
                send(game.process, first)
                send(game.process, second)
            finally:
                game.process.send_signal(signal.SIGCONT)
            try:
                status = game.process.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                raise Failure("the game did not end")
            if status != -second:
                note(f"the game ended with status {status}, not killed by {second.name}")

    pairs = [(signal.SIGINT, signal.SIGTERM), (signal.SIGHUP, signal.SIGTERM), (signal.SIGHUP, signal.SIGINT)]
    play_cases([(f"{first.name}, then {second.name}", lambda note, pair=(first, second): play(*pair, note))
                for first, second in pairs])


def memo_unwritable_at_end(desktop, tamaro):
    """The windowed notepad's close with a memo that cannot be written (a
    folder in memo.txt's place): after y to 終了しますか？ the game asks whether
    to end and lose the text, the notepad keeping its look, its own menu bar
    above it, while it asks; n keeps the notepad with the typed text, which
    it shows again after the game came back in between; y ends the game."""
    def close(note):
        with Game(desktop, tamaro, (("WindowDisguiseType", 1),)) as game:
            title_taking_keys(game)
            window = game.window()
            x, y = game.client_origin()
            text = (x, y, x + 300, y + 30)
            bar = (x, y - 16, x + 600, y - 3)

            def box(what, *others):
                """Waits for a box titled as the notepad (other than the
                window and `others`) to take the keyboard; answers it."""
                found = wait_until(what, lambda: [w for w in desktop.windows(NOTEPAD) if w not in (window, *others)])
                wait_until(f"{what} to take the keyboard", lambda: desktop.active_window() == found[0])
                return found[0]

            def page():
                """The notepad's page once it is drawn (white); None before."""
                picture = desktop.grab()
                return desktop.windows(NOTEPAD) and mostly_light(picture, text) and picture

            def notepad_with_text(after):
                try:
                    wait_until("the typed text on the notepad's page",
                               lambda: (picture := page()) and empty.differing(picture, text) > 100, timeout=10)
                except Failure:
                    raise Failure(f"after {after} the notepad shows no text")

            desktop.key("F1")
            empty = wait_until("the notepad's empty page", page)
            desktop.type("kept memo text")
            notepad_with_text("the letters typed")
            desktop.wmctrl("-i", "-c", window)
            asked = box("終了しますか？")
            looks = still_picture(desktop, bar)
            desktop.key("y")
            question = box("the question of the memo that cannot be written", asked)
            changed = looks.differing(still_picture(desktop, bar), bar)
            if changed:
                note("while the memo's question waits the menu bar is not the notepad's", f"{changed} pixels changed")
            desktop.key("n")
            try:
                wait_until("the question to close", lambda: question not in desktop.windows(NOTEPAD))
            except Failure:
                raise Failure("n did not answer the memo's question")
            if game.process.poll() is not None:
                raise Failure("n to the memo's question ended the game")
            notepad_with_text("n to the memo's question")
            # The game's look back in between: the notepad tells again that
            # the memo was not written.
            desktop.key("F1")
            restore = box("戻しますか？")
            desktop.key("y")
            box("the box telling that the memo was not written", restore)
            desktop.key("Return")
            wait_until("the game back", lambda: not desktop.windows(NOTEPAD) and window in desktop.windows(Game.TITLE))
            game.wait_keyboard("y to 戻しますか？")
            desktop.key("F1")
            notepad_with_text("the game's look in between")
            desktop.wmctrl("-i", "-c", window)
            asked = box("終了しますか？")
            desktop.key("y")
            box("the question of the memo that cannot be written", asked)
            desktop.key("y")
            game.wait_end("y to the memo's question")

    memo = os.path.join(Game.data_folder(), "memo.txt")
    os.makedirs(memo, exist_ok=True)
    try:
        play_cases([("the notepad closed over an unwritable memo", close)])
    finally:
        os.rmdir(memo)  # so that the test runs again in the same home


TESTS = {test.__name__: test
         for test in (window_place_through_switches, window_goes_straight_to_its_place, window_place_at_game_quits,
                      window_place_at_signals, window_not_maximised, hangup_ends_cleanly, second_signal_ends_at_once,
                      memo_unwritable_at_end)}
