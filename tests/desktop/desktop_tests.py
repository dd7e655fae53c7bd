"""The game played through a real X server under a window manager, as a
player's desktop delivers clicks, the pointer and keys.

    python3 desktop_tests.py NAME TAMARO [PRELOAD]

Runs the test NAME against the game program TAMARO in a desktop of its own
(desktop.py) and prints the game's output; exits 1 with the reason when the
test fails. The game's home is the XDG folders of the environment; PRELOAD,
when given, is a library preloaded into the game. The tests are here and in
the modules of TEST_MODULES, the steps they share in steps.py.

Every step waits for what the game shows (a line it printed, a window, the
keyboard on its view, a picture), never for a time standing for one.
"""

import importlib
import os
import re
import signal
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import GAME_LOGS, Desktop, Failure, Game, wait_until  # noqa: E402
from steps import (ANSWERS, FULL_SCREEN, FULL_SCREEN_800, PAGE_TOGGLED, TAKES_KEYS, TITLE_ITEMS, WINDOWED,  # noqa: E402
                   YES_TOP, Layout, choose, escape_a_menu, held_alt_switches, lit_answers, lit_items, lit_under_pointer,
                   menu_closed, menu_popup, new_game, open_about, open_menu, park_pointer, play_cases, pointer_on_load,
                   story_page, switch_by_menu, switch_display, switch_twice, title_follows_pointer, title_ready,
                   toggle_by)

TEST_MODULES = ("disguise_tests", "pointer_tests", "window_tests")


def story_clicks(desktop, tamaro):
    """Right clicks held 0 to 150 ms on a waiting story page each hide or
    show it: the window manager moving the focus between the window and the
    game's view at each click is no activation."""
    with Game(desktop, tamaro) as game:
        park_pointer(desktop)
        game.start_from_launcher()
        page = story_page(game)
        desktop.move(*page)
        toggles = 0
        for i, hold in enumerate([0.08] * 6 + [0.03, 0.15, 0.0, 0.08, 0.03, 0.15]):
            toggles = toggle_by(game, lambda: desktop.click(3, hold), f"right click {i + 1} held {hold * 1000:.0f} ms",
                                toggles)
        game.quit_by_signal()
        if game.count(PAGE_TOGGLED) != toggles:
            raise Failure("the last click toggled the page more than once")


def activation_clicks(desktop, tamaro):
    """Only the click that brings the game to the front from another
    program is swallowed, by what X says of the focus and the press: a click
    soon after the game came to the front without a click counts, as does a
    click after a side button (which the game takes no notice of)."""
    with Game(desktop, tamaro) as game:
        park_pointer(desktop)
        game.start_from_launcher()
        page = story_page(game)
        window = game.window()
        desktop.start(["xmessage", "-geometry", "+20+20", "another program"])
        other = wait_until("the other program's window", lambda: desktop.windows("xmessage"))[0]
        ox, oy, _, _ = desktop.geometry(other)
        toggles = 0

        def to_the_other_program():
            desktop.click(1, 0.05, at=(ox + 10, oy + 10))
            wait_until("the other program to come to the front", lambda: desktop.active_window() == other)

        # Back with a click on the page: that click only brings it back, be
        # it long after the other program came to the front or straight
        # after (too soon for Qt to call the program inactive meanwhile).
        for what, away_and_back in [
                ("long after", lambda: (to_the_other_program(), desktop.click(3, 0.08, at=page))),
                ("straight after", lambda: desktop.xdotool("mousemove", ox + 10, oy + 10, "click", 1, "mousemove",
                                                           *page, "mousedown", 3, "sleep", 0.08, "mouseup", 3))]:
            toggles = toggle_by(game, away_and_back, f"the click that brought the game back {what} another program",
                                toggles, swallowed=True)
            toggles = toggle_by(game, lambda: desktop.click(3, 0.08), f"the click after the one {what}", toggles)

        # openbox brings no window to the front for a side button: the button
        # is pressed on the game's window behind the other program, which
        # then comes to the front as on a desktop that does, after the press.
        for what, bring_back in [
                ("a click 0.1 s after the game came back without a click",
                 lambda: (desktop.activate(window), time.sleep(0.1))),
                ("a right click after a side button brought the game back",
                 lambda: (desktop.click(8, 0.05, at=page), desktop.activate(window)))]:
            to_the_other_program()
            bring_back()
            toggles = toggle_by(game, lambda: desktop.click(3, 0.08, at=page), what, toggles)
        game.quit_by_signal()


def fullscreen_pointer(desktop, tamaro):
    """In full screen chosen in the launcher, at 800 x 600 on a 1600 x 1200
    screen, the picture is stretched twice over: the pointer lights the
    button under it, the cursor is drawn under it, the arrow keys move the
    pointer onto the next button and a click on START starts a game."""
    with Game(desktop, tamaro, FULL_SCREEN_800) as game:
        park_pointer(desktop)
        game.start_from_launcher()
        game.wait_log(FULL_SCREEN)
        title_ready(game)
        layout = Layout.of(game, True)
        # Down puts the pointer on LOAD through the game's own pointer.
        desktop.move(*layout.at(450, 330))
        desktop.key("Down")
        pointer_on_load(game, layout)
        title_follows_pointer(game, layout)
        game.quit_by_signal()


def fullscreen_from_window(desktop, tamaro):
    """Full screen entered from a window (by Alt+Enter or by the menu, at
    800 x 600 and 1024 x 768, also after three switches back and forth): the
    pointer lights START and starts a game, and a click on はい answers a
    question drawn by the game."""
    cases = [((800, 600), "Alt+Enter", 0), ((1024, 768), "表示 → フルスクリーン", 0), ((1024, 768), "Alt+Enter", 3),
             ((800, 600), "表示 → フルスクリーン", 3)]
    for (width, height), way, round_trips in cases:
        what = f"full screen at {width} x {height} by {way} after {round_trips} round trips"
        try:
            with Game(desktop, tamaro, (("ScreenWidth", width), ("ScreenHeight", height))) as game:
                park_pointer(desktop)
                game.start_from_launcher()
                title_ready(game)
                switch = (lambda to: switch_display(game, to)) if way == "Alt+Enter" else \
                    (lambda to: switch_by_menu(game, to))
                for _ in range(round_trips):
                    switch(FULL_SCREEN)
                    switch(WINDOWED)
                switch(FULL_SCREEN)
                layout = Layout.of(game, True)
                title_follows_pointer(game, layout)
                greeting = game.wait_for("_Message: ようこそ").end()
                game.wait_log(TAKES_KEYS, after=greeting)
                menu = game.mark()
                desktop.key("Return")
                question = choose(game, "おわる", menu)
                game.wait_log(TAKES_KEYS, after=question)
                desktop.click(1, 0.05, at=layout.at(*YES_TOP))
                game.wait_end("a click on はい to 本当に終了してもよろしいですか？")
        except Failure as failure:
            raise Failure(f"{what}: {failure}")


def keys_after_menus(desktop, tamaro):
    """After a dialog, a display switch or a menu the keyboard is the game
    view's again: a lone Alt puts no menu in its keyboard mode, the letters
    typed next reach the game (the courtyard leaves on "out"), and Alt+Enter
    switches the display."""
    with Game(desktop, tamaro) as game:
        park_pointer(desktop)
        game.start_from_launcher()
        menu = new_game(game)
        for what, act, lone_alt in [("ヘルプ → バージョン情報", open_about, True), ("Alt+Enter twice", switch_twice, True),
                                    ("Escape in an open menu", escape_a_menu, False)]:
            chosen = choose(game, "フィールド", menu)
            game.wait_log("FrameTick: mode 4", after=chosen)  # the courtyard is shown
            act(game)
            game.wait_keyboard(what)
            # Off the menu bar's titles, which lie over the sample menu's
            # rows in full screen.
            park_pointer(desktop)
            if lone_alt:
                desktop.key("alt")
            menu = game.mark()
            desktop.type("out")
            try:
                game.wait_log("戻りました", after=menu)
            except Failure:
                raise Failure(f"after {what} the typed letters did not reach the game")
            switch_display(game, FULL_SCREEN)
            switch_display(game, WINDOWED)
        game.quit_by_signal()


def alt_held_through_switches(desktop, tamaro):
    """Alt held through a display switch, and through a visit to another
    program, still makes the next Enter Alt+Enter."""
    with Game(desktop, tamaro) as game:
        park_pointer(desktop)
        game.start_from_launcher()
        menu = new_game(game)
        game.wait_log(TAKES_KEYS, after=menu)
        held_alt_switches(game, lambda: None)
        window = game.window()
        desktop.start(["xmessage", "-geometry", "+20+20", "another program"])
        other_window = wait_until("the other program's window", lambda: desktop.windows("xmessage"))[0]
        desktop.activate(window)
        game.wait_keyboard("coming back from another program")

        # In full screen the game minimises itself for the other program and
        # comes back when activated.
        def visit_the_other_program():
            desktop.activate(other_window)
            desktop.activate(window)
            game.wait_keyboard("coming back from another program")
        held_alt_switches(game, visit_the_other_program)
        game.quit_by_signal()


def keys_released_elsewhere(desktop, tamaro):
    """Keys released while another window had the keyboard do not stay held
    for the game: not after a visit too short for the desktop to call it a
    change of the active window (Ctrl let go there: the next Alt+Enter is the
    switch still, read with the return or after it), nor after a menu that
    took the release (Alt let go inside it: the next Enter is a plain
    Enter)."""
    with Game(desktop, tamaro) as game:
        park_pointer(desktop)
        game.start_from_launcher()
        menu = new_game(game)
        game.wait_log(TAKES_KEYS, after=menu)
        window = game.window()
        desktop.start(["xmessage", "-geometry", "+20+20", "another program"])
        other = wait_until("the other program's window", lambda: desktop.windows("xmessage"))[0]
        desktop.activate(window)
        game.wait_keyboard("coming back from another program")
        # The game is held still (a long frame) while Ctrl goes down, the
        # keyboard is away and Alt+Enter follows its return: it hears of them
        # all at once, and Qt keeps the absence to itself as too short to be
        # a change of the active window.
        full_screens = game.count(FULL_SCREEN)
        game.process.send_signal(signal.SIGSTOP)
        try:
            desktop.key_down("ctrl")
            desktop.xdotool("windowfocus", "--sync", other)
            desktop.key_up("ctrl")
            desktop.xdotool("windowfocus", "--sync", window)
            desktop.key("alt+Return")
        finally:
            game.process.send_signal(signal.SIGCONT)
        try:
            game.wait_log(FULL_SCREEN, count=full_screens + 1)
        except Failure:
            raise Failure(f"Alt+Enter read with the keyboard's return did not switch: no {FULL_SCREEN!r}")
        game.wait_keyboard("the keyboard's short absence")
        switch_display(game, WINDOWED, what="Alt+Enter after Ctrl went up elsewhere")
        # Alt+F opens ファイル; Alt goes up inside the menu, Escape closes it.
        desktop.key_down("alt")
        desktop.key("f")
        menu_popup(game)
        desktop.key_up("alt")
        desktop.key("Escape")
        menu_closed(game)
        game.wait_keyboard("Escape in ファイル")
        switched = game.count(FULL_SCREEN)
        chosen = game.count("サンプルゲーム: 選択 ")
        desktop.key("Return")
        wait_until("Enter to act", lambda: game.count(FULL_SCREEN) > switched or game.count("サンプルゲーム: 選択 ") > chosen)
        if game.count(FULL_SCREEN) != switched:
            raise Failure("Enter after Alt went up in a menu switched the display")
        game.quit_by_signal()


def notepad_keys(desktop, tamaro):
    """The boss key's notepad in a window: after a menu of its menu bar is
    opened and closed with Escape, letters reach its text (o does not open
    書式); its question 戻しますか？ takes n (the notepad stays) and y (the game
    comes back, the text kept in memo.txt)."""
    notepad = "無題 - メモ帳"
    with Game(desktop, tamaro, (("WindowDisguiseType", 1),)) as game:
        park_pointer(desktop)
        game.start_from_launcher()
        title_ready(game)
        window = game.window()
        desktop.key("F1")
        wait_until("the notepad", lambda: desktop.windows(notepad))
        open_menu(game, 20)
        desktop.key("Escape")
        menu_closed(game)
        desktop.type("hello, notepad")

        def question():
            desktop.key("F1")
            dialog = wait_until("the question 戻しますか？", lambda: [w for w in desktop.windows(notepad) if w != window])[0]
            wait_until("the question to take the keyboard", lambda: desktop.active_window() == dialog)
            return dialog
        dialog = question()
        desktop.key("n")
        wait_until("the question to close", lambda: dialog not in desktop.windows(notepad))
        if not desktop.windows(notepad):
            raise Failure("n to 戻しますか？ brought the game back")
        question()
        desktop.key("y")
        try:
            wait_until("the game back", lambda: not desktop.windows(notepad) and desktop.windows(Game.TITLE))
        except Failure:
            raise Failure("y to 戻しますか？ did not bring the game back")
        memo = os.path.join(Game.data_folder(), "memo.txt")
        try:
            wait_until("the memo", lambda: os.path.exists(memo) and "hello, notepad" in open(memo, "rb").read().decode(
                "ascii", "replace"))
        except Failure:
            text = open(memo, "rb").read() if os.path.exists(memo) else b"(none)"
            raise Failure(f"the letters typed after the menu did not reach the notepad's text: {text!r}")
        game.quit_by_signal()


def quit_signal(desktop, tamaro):
    """SIGTERM while a dialog or message box shows ends the program at once
    as the quit there does, with exit status 0, and keeps no answer the
    player did not give: not at the launcher, not at the first start's
    network question (the next start asks again), not at the notice of an
    unclean end (the crashed run's log stays as it is, unrotated, and the
    next start tells of it again), not at the boss key's 戻しますか？ over the
    black screen or the notepad (whose memo is saved as on any end). Nothing
    shown through that end waits for the player: with a folder in memo.txt's
    place, the notepad's memo is logged as unwritten and no box asks."""
    documents = Game.data_folder()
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

    def unwritable_memo(game):
        """From the title: F1 puts up the notepad over a folder in memo.txt's
        place, and the player types into it."""
        os.remove(memo)
        os.mkdir(memo)
        game.start_from_launcher()
        desktop.activate(game.window())
        desktop.key("F1")
        wait_until("the notepad", lambda: desktop.windows("無題 - メモ帳"))
        desktop.type("typed")

    def safety_quit(game):
        return dwords(game.registry()).get("SafetyQuit", 0)

    not_started = ("the game started", lambda game: "[DirectSound]" not in game.output())
    clean_end = ("SafetyQuit was left set", lambda game: safety_quit(game) == 0)
    # The launcher comes before the game marks itself running: a start after
    # it would have written SafetyQuit, cleared or not.
    never_running = ("the game marked itself running", lambda game: "SafetyQuit" not in game.registry())
    told = ("the log does not tell of the signal", lambda game: "asked to quit by a signal" in read(log))
    cases = [
        # (what shows, settings, how it is reached, what must hold after)
        ("the launcher", (), launcher, [not_started, never_running, told]),
        ("the network question", unanswered, question,
         [not_started, ("an answer was kept", lambda game: not re.search("ConnectNetwork|AutoUpdate", game.registry()))]),
        ("the notice of an unclean end", (("SafetyQuit", 1),), notice,
         [not_started, ("the crashed run's log changed", lambda game: read(log) == crashed_log),
          ("the crashed run's log was rotated", lambda game: not os.path.exists(log + ".1")),
          ("SafetyQuit was cleared", lambda game: safety_quit(game) == 1)]),
        ("戻しますか？ over the black screen", (("WindowDisguiseType", 0),), restore_question(""), [clean_end]),
        ("戻しますか？ over the notepad", (("WindowDisguiseType", 1),), restore_question("無題 - メモ帳", "typed"),
         [clean_end, ("the typed memo was not saved", lambda game: read(memo) == "memo\r\ntyped")]),
        # Last: memo.txt stays a folder until the next run.
        ("the notepad over an unwritable memo", (("WindowDisguiseType", 1),), unwritable_memo,
         [clean_end, ("the memo's failure was not logged", lambda game: "The memo cannot be written." in game.output())]),
    ]
    for shown, settings, reach, checks in cases:
        for name in ("Tamaro.log", "Tamaro.log.1"):
            if os.path.exists(os.path.join(documents, name)):
                os.remove(os.path.join(documents, name))
        write(log, crashed_log)
        if os.path.isdir(memo):  # left by the unwritable memo's case of a run before
            os.rmdir(memo)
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


def pointer_through_switches(desktop, tamaro):
    """The pointer resting through a display switch (800 x 600 stretched
    twice over in full screen) points at what lies under it after: on the
    title the item under it lights, none other, after a switch either way,
    also when it was out of the window through the switch and comes back
    to its pixel; resting on いいえ of the quit question in a window, which
    the switch to full screen puts はい under, はい lights and a click answers
    はい."""
    def title(note):
        with Game(desktop, tamaro) as game:
            park_pointer(desktop)
            game.start_from_launcher()
            title_ready(game)
            window, full = Layout.of(game, False), Layout.of(game, True)
            # LOAD in the window is START in full screen, and LOAD in full
            # screen GALLERY in the window.
            switches = [(FULL_SCREEN, "to full screen", window.at(400, 366), window, full),
                        (WINDOWED, "to the window", full.at(400, 366), full, window)]
            for how, out_of_window in [("the pointer resting", False),
                                       ("the pointer out of the window through it and back at its pixel", True)]:
                for to, way, rest, before, after in switches:
                    desktop.move(*rest)
                    wrong = lit_under_pointer(game, before, lit_items, TITLE_ITEMS)
                    if wrong:
                        raise Failure(f"before the switch {way}: {wrong}")
                    if out_of_window:
                        desktop.move(100, 100)
                    switch_display(game, to)
                    if out_of_window:
                        desktop.move(*rest)
                    wrong = lit_under_pointer(game, after, lit_items, TITLE_ITEMS)
                    if wrong:
                        note(f"after a switch {way}, {how}: {wrong}")
            game.quit_by_signal()

    def quit_question(note):
        with Game(desktop, tamaro) as game:
            park_pointer(desktop)
            game.start_from_launcher()
            menu = new_game(game)
            question = choose(game, "おわる", menu)
            game.wait_log(TAKES_KEYS, after=question)
            window, full = Layout.of(game, False), Layout.of(game, True)
            # The upper part of いいえ in the window is はい in full screen.
            desktop.move(*window.at(400, 312))
            wrong = lit_under_pointer(game, window, lit_answers, ANSWERS)
            if wrong:
                raise Failure(f"in the window: {wrong}")
            switch_display(game, FULL_SCREEN)
            wrong = lit_under_pointer(game, full, lit_answers, ANSWERS)
            if wrong:
                note(f"after Alt+Enter with the pointer resting: {wrong}")
            clicked = game.mark()
            desktop.click(1, 0.05)
            wait_until("the click to answer the question", lambda: game.process.poll() is not None or
                       game.count("サンプルゲーム: 選んだ回数", after=clicked))
            if game.process.poll() is None:
                raise Failure("a click with the pointer resting over はい after Alt+Enter answered いいえ")
            game.wait_end("a click on はい to 本当に終了してもよろしいですか？")

    play_cases([("the title", title), ("the quit question", quit_question)])


def all_tests():
    tests = {test.__name__: test
             for test in (story_clicks, activation_clicks, fullscreen_pointer, fullscreen_from_window,
                          keys_after_menus, alt_held_through_switches, keys_released_elsewhere, notepad_keys,
                          quit_signal, pointer_through_switches)}
    for module in TEST_MODULES:
        tests.update(importlib.import_module(module).TESTS)
    return tests


def main():
    name = sys.argv[1]
    tamaro = (sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
    try:
        with Desktop() as desktop:
            all_tests()[name](desktop, tamaro)
        print(f"{name}: passed")
        return 0
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    finally:
        for number, log in enumerate(GAME_LOGS, 1):
            print(f"\n--- what game {number} of {len(GAME_LOGS)} printed ---\n{log}")


if __name__ == "__main__":
    sys.exit(main())
