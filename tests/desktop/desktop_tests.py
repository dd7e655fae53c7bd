"""The game played through a real X server under a window manager, as a
player's desktop delivers clicks, the pointer and keys.

    python3 desktop_tests.py NAME TAMARO [PRELOAD]

Runs the test NAME against the game program TAMARO in a desktop of its own
(desktop.py) and prints the game's output; exits 1 with the reason when the
test fails. The game's home is the XDG folders of the environment; PRELOAD,
when given, is a library preloaded into the game.
"""

import os
import re
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, Failure, Game, wait_until  # noqa: E402

# The sample's title buttons in the 800 x 600 client area (left, top,
# right, bottom), and the sample menu's rows.
START = (300, 300, 500, 340)
LOAD = (300, 356, 500, 396)
MENU_ROWS = ["はじめる", "タイトル", "せってい", "ムービー", "さいしょから", "なかま", "フィールド"]
FULL_SCREEN = "Changed fullscreen mode"
WINDOWED = "Changed windowed mode"
FULL_SCREEN_800 = (("Fullscreen", 1), ("ScreenWidth", 800), ("ScreenHeight", 600))


def new_game(game):
    """From the title: START (clicked), the greeting, and the sample menu."""
    x, y = game.client_origin()
    game.desktop.move(x + 400, y + 320)

    # The buttons take clicks once the title has faded in.
    def started():
        game.desktop.click(1, 0.05)
        return game.count("サンプルゲーム: はじめから") or time.sleep(1.0) or game.count("サンプルゲーム: はじめから")
    wait_until("START to start a game", started)
    game.wait_log("_Message: ようこそ")
    game.desktop.key("Return")
    game.wait_log("選んだ回数 0")


def choose(game, row):
    """Chooses a row of the sample menu with the keys (the cursor starts on
    the first row)."""
    chosen = game.count("サンプルゲーム: 選択 ")
    time.sleep(1.0)  # the menu opens first
    for _ in range(MENU_ROWS.index(row)):
        game.desktop.key("Down")
        time.sleep(0.15)
    game.desktop.key("Return")
    game.wait_log("サンプルゲーム: 選択 ", count=chosen + 1)


def toggle_by(game, click, what):
    """One click that must hide or show the waiting story page once."""
    toggles = game.count(r"AdvUpdate: the page is (hidden|shown again)")
    click()
    try:
        game.wait_log(r"AdvUpdate: the page is (hidden|shown again)", count=toggles + 1, timeout=5)
    except Failure:
        raise Failure(f"{what} did not hide or show the page")
    time.sleep(0.2)
    if game.count(r"AdvUpdate: the page is (hidden|shown again)") != toggles + 1:
        raise Failure(f"{what} toggled the page more than once")


def story_clicks(desktop, tamaro):
    """Right clicks held 30 to 150 ms on a waiting story page each hide or
    show it: the window manager moving the focus between the window and the
    game's view at each click is no activation. Only the click that brings
    the game back from another program's window is swallowed."""
    with Game(desktop, tamaro) as game:
        desktop.move(0, 0)
        game.start_from_launcher()
        new_game(game)
        choose(game, "はじめる")
        x, y = game.client_origin()
        page = (x + 400, y + 300)
        # The first page waits once its text is out.
        time.sleep(3)
        desktop.move(*page)
        for i, hold in enumerate([0.08] * 6 + [0.03, 0.15, 0.0, 0.08, 0.03, 0.15]):
            toggle_by(game, lambda: desktop.click(3, hold), f"right click {i + 1} held {hold * 1000:.0f} ms")
        # Another program comes to the front; the click back is the
        # activation's only.
        other = desktop.start(["xmessage", "-geometry", "+20+20", "another program"])
        window = wait_until("the other program's window", lambda: desktop.windows("xmessage"))[0]
        ox, oy, _, _ = desktop.geometry(window)
        desktop.click(1, 0.08, at=(ox + 10, oy + 10))
        time.sleep(1)
        toggles = game.count(r"AdvUpdate: the page is")
        desktop.click(3, 0.08, at=page)
        time.sleep(2)
        if game.count(r"AdvUpdate: the page is") != toggles:
            raise Failure("the click that brought the game back also acted on the page")
        toggle_by(game, lambda: desktop.click(3, 0.08), "the click after it")
        other.kill()
        game.quit_by_signal()


def fullscreen_pointer(desktop, tamaro):
    """In full screen at 800 x 600 on a 1600 x 1200 screen the picture is
    stretched twice over: the pointer over START highlights it, the cursor
    is drawn under the pointer, the arrow keys move the pointer onto the next
    button and a click on START starts a game."""
    with Game(desktop, tamaro, FULL_SCREEN_800) as game:
        desktop.move(0, 0)
        game.start_from_launcher()
        game.wait_log(FULL_SCREEN)
        scale = 2

        def on_screen(x, y):
            return x * scale, y * scale

        def box(button):
            return (*on_screen(button[0], button[1]), *on_screen(button[2], button[3]))

        def area(button):
            left, top, right, bottom = box(button)
            return (right - left) * (bottom - top)

        time.sleep(3.0)  # the title fades in
        away = desktop.grab()
        desktop.move(*on_screen(450, 330))
        time.sleep(1.0)
        over = desktop.grab()
        # A highlight recolours the button; snow falling past changes a few
        # pixels anywhere.
        if away.differing(over, box(START), threshold=20) < area(START) // 2:
            raise Failure("START is not highlighted under the pointer")
        if away.differing(over, box(LOAD), threshold=20) > area(LOAD) // 10:
            raise Failure("LOAD changed with the pointer over START")
        # The drawn cursor (32 pixels a side, twice as large on the screen)
        # follows the pointer from one place over START to another.
        desktop.move(*on_screen(350, 325))
        time.sleep(1.0)
        moved = desktop.grab()
        at_first = (900, 660, 940, 700)
        at_second = (700, 650, 740, 690)
        if over.differing(moved, at_first) < 150 or over.differing(moved, at_second) < 150:
            raise Failure("the drawn cursor did not follow the pointer: "
                          f"{over.differing(moved, at_first)} and {over.differing(moved, at_second)} pixels changed")
        # Down moves the pointer onto LOAD through the game's own pointer.
        desktop.key("Down")
        time.sleep(1.0)
        location = desktop.xdotool("getmouselocation", "--shell")
        px = int(location.split("X=")[1].split()[0])
        py = int(location.split("Y=")[1].split()[0])
        if not (LOAD[0] * scale <= px < LOAD[2] * scale and LOAD[1] * scale <= py < LOAD[3] * scale):
            raise Failure(f"Down put the pointer at {px},{py}, not on LOAD")
        desktop.click(1, 0.08, at=on_screen(400, 320))
        game.wait_log("サンプルゲーム: はじめから", timeout=10)
        game.quit_by_signal()


def switch_display(game, to, keys="alt+Return", what="Alt+Enter"):
    """`keys`, which must switch the display to `to`."""
    before = game.count(to)
    game.desktop.key(keys)
    try:
        game.wait_log(to, count=before + 1, timeout=10)
    except Failure:
        raise Failure(f"{what} did not switch: no {to!r}")
    time.sleep(1.0)


def open_about(game):
    """ヘルプ → バージョン情報 from the menu bar, and OK."""
    x, y = game.client_origin()
    game.desktop.click(1, 0.05, at=(x + 300, y - 10))
    time.sleep(0.5)
    game.desktop.key("a")
    about = wait_until("the About dialog", lambda: game.desktop.windows("バージョン情報"))[0]
    time.sleep(0.5)
    game.desktop.key("Return")
    wait_until("the About dialog to close", lambda: about not in game.desktop.windows("バージョン情報"))


def switch_twice(game):
    switch_display(game, FULL_SCREEN)
    switch_display(game, WINDOWED)


def escape_a_menu(game):
    """ファイル opened with a click and closed with Escape."""
    x, y = game.client_origin()
    game.desktop.click(1, 0.05, at=(x + 40, y - 10))
    time.sleep(0.5)
    game.desktop.key("Escape")


def keys_after_menus(desktop, tamaro):
    """After a dialog, a display switch or a menu the keyboard is the game
    view's again: a lone Alt puts no menu in its keyboard mode, the letters
    typed next reach the game (the courtyard leaves on "out"), and Alt+Enter
    switches the display."""
    with Game(desktop, tamaro) as game:
        desktop.move(0, 0)
        game.start_from_launcher()
        new_game(game)
        for what, act, lone_alt in [("ヘルプ → バージョン情報", open_about, True), ("Alt+Enter twice", switch_twice, True),
                                    ("Escape in an open menu", escape_a_menu, False)]:
            choose(game, "フィールド")
            time.sleep(2.0)  # the courtyard is built
            act(game)
            time.sleep(0.5)
            if lone_alt:
                desktop.key("alt")
                time.sleep(0.3)
            returned = game.count("戻りました")
            desktop.type("out")
            try:
                game.wait_log("戻りました", count=returned + 1, timeout=10)
            except Failure:
                raise Failure(f"after {what} the typed letters did not reach the game")
            switch_display(game, FULL_SCREEN)
            switch_display(game, WINDOWED)
        game.quit_by_signal()


def held_alt_switches(game, between):
    """Alt held from one Enter to the next, `between` done in between: both
    Enters switch the display, neither chooses the menu's row."""
    chosen = game.count("サンプルゲーム: 選択 ")
    game.desktop.key_down("alt")
    try:
        switch_display(game, FULL_SCREEN, "Return", "Enter with Alt held")
        between()
        switch_display(game, WINDOWED, "Return", "Enter with Alt held")
    finally:
        game.desktop.key_up("alt")
    if game.count("サンプルゲーム: 選択 ") != chosen:
        raise Failure("an Enter with Alt held chose the menu's row")


def alt_held_through_switches(desktop, tamaro):
    """Alt held through a display switch, and through a visit to another
    program, still makes the next Enter Alt+Enter."""
    with Game(desktop, tamaro) as game:
        desktop.move(0, 0)
        game.start_from_launcher()
        new_game(game)
        time.sleep(1.0)
        held_alt_switches(game, lambda: None)
        window = game.window()
        other = desktop.start(["xmessage", "-geometry", "+20+20", "another program"])
        other_window = wait_until("the other program's window", lambda: desktop.windows("xmessage"))[0]
        desktop.activate(window)
        time.sleep(0.5)

        # In full screen the game minimises itself for the other program and
        # comes back when activated.
        def visit_the_other_program():
            desktop.activate(other_window)
            time.sleep(0.5)
            desktop.activate(window)
            time.sleep(0.5)
        held_alt_switches(game, visit_the_other_program)
        other.kill()
        game.quit_by_signal()


def keys_released_elsewhere(desktop, tamaro):
    """Keys released while another window had the keyboard do not stay held
    for the game: not after a visit too short for the desktop to call it a
    change of the active window (Ctrl let go there: the next Alt+Enter is the
    switch still), nor after a menu that took the release (Alt let go inside
    it: the next Enter is a plain Enter)."""
    with Game(desktop, tamaro) as game:
        desktop.move(0, 0)
        game.start_from_launcher()
        new_game(game)
        time.sleep(1.0)
        window = game.window()
        desktop.start(["xmessage", "-geometry", "+20+20", "another program"])
        other = wait_until("the other program's window", lambda: desktop.windows("xmessage"))[0]
        desktop.activate(window)
        time.sleep(0.5)
        desktop.key_down("ctrl")
        desktop.xdotool("windowfocus", "--sync", other)
        desktop.key_up("ctrl")
        desktop.xdotool("windowfocus", "--sync", window)
        time.sleep(0.5)
        switch_display(game, FULL_SCREEN)
        switch_display(game, WINDOWED)
        # Alt+F opens ファイル; Alt goes up inside the menu, Escape closes it.
        desktop.key_down("alt")
        desktop.key("f")
        time.sleep(0.5)
        desktop.key_up("alt")
        desktop.key("Escape")
        time.sleep(0.5)
        switched = game.count(FULL_SCREEN)
        chosen = game.count("サンプルゲーム: 選択 ")
        desktop.key("Return")
        wait_until("Enter to act", lambda: game.count(FULL_SCREEN) > switched or game.count("サンプルゲーム: 選択 ") > chosen)
        if game.count(FULL_SCREEN) != switched:
            raise Failure("Enter after Alt went up in a menu switched the display")
        game.quit_by_signal()


def quit_signal(desktop, tamaro):
    """SIGTERM while a dialog or message box shows ends the program at once
    as the quit there does, with exit status 0, and keeps no answer the
    player did not give: not at the launcher, not at the first start's
    network question (the next start asks again), not at the notice of an
    unclean end (the crashed run's log stays as it is, unrotated, and the
    next start tells of it again), not at the boss key's 戻しますか？ over the
    black screen or the notepad (whose memo is saved as on any end)."""
    documents = os.path.join(os.environ["XDG_DATA_HOME"], "SorawataWorks", "Tamaro")
    log = os.path.join(documents, "Tamaro.log")
    memo = os.path.join(documents, "memo.txt")
    crashed_log = "the crashed run's last line\n"
    unanswered = (("ConnectNetwork", None), ("AutoUpdate", None))

    def write(path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="") as file:
            file.write(text)

    def read(path):
        with open(path, encoding="utf-8", newline="") as file:
            return file.read()

    def dwords(registry):
        return {name: int(value, 16) for name, value in re.findall(r'"(\w+)"=dword:([0-9a-f]{8})', registry)}

    def launcher(game):
        wait_until("the launcher", lambda: desktop.windows(Game.TITLE))

    def question(game):
        wait_until("the network question", lambda: desktop.windows("確認"))

    def notice(game):
        wait_until("the notice of an unclean end", lambda: desktop.windows("確認"))

    def restore_question(disguise, typed=""):
        """From the title: F1 puts up the disguise (whose title the game's
        window takes), what the player types goes into it, and F1 asks."""
        def reach(game):
            game.start_from_launcher()
            desktop.activate(game.window())
            desktop.key("F1")
            wait_until(f"the {disguise or 'black screen'}", lambda: not desktop.windows(Game.TITLE) and (
                not disguise or desktop.windows(disguise)))
            if typed:
                desktop.type(typed)
            desktop.key("F1")
            wait_until("戻しますか？", lambda: len(desktop.windows(disguise or Game.TITLE)) == (2 if disguise else 1))
        return reach

    def safety_quit(game):
        return dwords(game.registry()).get("SafetyQuit", 0)

    not_started = ("the game started", lambda game: "[DirectSound]" not in game.output())
    clean_end = ("SafetyQuit was left set", lambda game: safety_quit(game) == 0)
    cases = [
        # (what shows, settings, how it is reached, what must hold after)
        ("the launcher", (), launcher, [not_started, clean_end]),
        ("the network question", unanswered, question,
         [not_started, ("an answer was kept", lambda game: not re.search("ConnectNetwork|AutoUpdate", game.registry()))]),
        ("the notice of an unclean end", (("SafetyQuit", 1),), notice,
         [not_started, ("the crashed run's log changed", lambda game: read(log) == crashed_log),
          ("the crashed run's log was rotated", lambda game: not os.path.exists(log + ".1")),
          ("SafetyQuit was cleared", lambda game: safety_quit(game) == 1)]),
        ("戻しますか？ over the black screen", (("WindowDisguiseType", 0),), restore_question(""), [clean_end]),
        ("戻しますか？ over the notepad", (("WindowDisguiseType", 1),), restore_question("無題 - メモ帳", "typed"),
         [clean_end, ("the typed memo was not saved", lambda game: read(memo) == "memo\r\ntyped")]),
    ]
    for shown, settings, reach, checks in cases:
        for name in ("Tamaro.log", "Tamaro.log.1"):
            if os.path.exists(os.path.join(documents, name)):
                os.remove(os.path.join(documents, name))
        write(log, crashed_log)
        write(memo, "memo\r\n")
        with Game(desktop, tamaro, settings) as game:
            reach(game)
            try:
                game.quit_by_signal()
            except Failure as failure:
                raise Failure(f"at {shown}: {failure}")
            for failure, holds in checks:
                if not holds(game):
                    raise Failure(f"at {shown}: {failure}:\n{game.registry()}")
            left = dwords(game.registry())
        if shown in ("the network question", "the notice of an unclean end"):
            # The next start, with the settings as the signal left them, asks
            # again.
            with Game(desktop, tamaro, tuple(left.items()) + tuple(
                    (name, None) for name in ("ConnectNetwork", "AutoUpdate") if name not in left)) as game:
                reach(game)
                game.quit_by_signal()


TESTS = {test.__name__: test
         for test in (story_clicks, fullscreen_pointer, keys_after_menus, alt_held_through_switches,
                      keys_released_elsewhere, quit_signal)}


def main():
    name = sys.argv[1]
    tamaro = (sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
    try:
        with Desktop() as desktop:
            TESTS[name](desktop, tamaro)
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    print(f"{name}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
