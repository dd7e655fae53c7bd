"""The game played through a real X server under a window manager, as a
player's desktop delivers clicks, the pointer and keys.

    python3 desktop_tests.py NAME TAMARO [PRELOAD]

Runs the test NAME against the game program TAMARO in a desktop of its own
(desktop.py) and prints the game's output; exits 1 with the reason when the
test fails. The game's home is the XDG folders of the environment; PRELOAD,
when given, is a library preloaded into the game.

Every step waits for what the game shows (a line it printed, a window, the
keyboard on its view, a picture), never for a time standing for one.
"""

import os
import re
import signal
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, Failure, Game, wait_until  # noqa: E402

# The sample's title buttons in its 800 x 600 layout (left, top, right,
# bottom), and the sample menu's rows with the values they print.
START = (300, 300, 500, 340)
LOAD = (300, 356, 500, 396)
TITLE_ITEMS = {"START": START, "LOAD": LOAD, "GALLERY": (300, 412, 500, 452), "STAFF": (300, 468, 500, 508)}
MENU = {"はじめる": 1, "タイトル": 8, "せってい": 2, "ムービー": 5, "さいしょから": 6, "なかま": 7, "フィールド": 9,
        "おわる": 4}
FULL_SCREEN = "Changed fullscreen mode"
WINDOWED = "Changed windowed mode"
FULL_SCREEN_800 = (("Fullscreen", 1), ("ScreenWidth", 800), ("ScreenHeight", 600))
TITLE_IN_PLACE = "Title: the items are in place"
TAKES_KEYS = "UpdateGui: the new window takes keys"
PAGE_TOGGLED = r"AdvUpdate: the page is (hidden|shown again)"
CLICK_SWALLOWED = "MainWndProc: the click that activated the window is swallowed"
NOTEPAD = "無題 - メモ帳"  # the boss key's notepad's title


class Layout:
    """Where the game's 800 x 600 layout lies on the screen: the client area
    (windowed), or the whole screen the picture is stretched over."""

    def __init__(self, origin, scale):
        self.origin = origin
        self.scale = scale

    @staticmethod
    def of(game, full_screen):
        if full_screen:
            return Layout((0, 0), game.desktop.width / 800)
        return Layout(game.client_origin(), game.client_size()[0] / 800)

    def at(self, x, y):
        return round(self.origin[0] + x * self.scale), round(self.origin[1] + y * self.scale)

    def box(self, rect):
        return (*self.at(rect[0], rect[1]), *self.at(rect[2], rect[3]))


def area(box):
    return (box[2] - box[0]) * (box[3] - box[1])


def still_picture(desktop, box):
    """The screen once `box` has stopped changing (but for a few pixels:
    snow falls past the title)."""
    pictures = [desktop.grab()]

    def settled():
        pictures.append(desktop.grab())
        return pictures[-2].differing(pictures[-1], box, threshold=20) < area(box) // 20 and pictures[-1]
    return wait_until("the picture to settle", settled, interval=0.2)


def mostly_light(picture, box):
    """Whether most of `box` is light grey or white, as a menu bar is."""
    samples = [picture.at(x, y) for x in range(box[0], box[2], 8) for y in range(box[1], box[3], 4)]
    return sum(1 for colour in samples if min(colour) > 200) > len(samples) * 3 // 4


def park_pointer(desktop):
    """Rests the pointer where no item of the game lies and no menu bar
    opens: outside a window, on a full screen's last pixel. The game hears
    of the pointer when the layout moves under it (a display switch), as on
    a desktop, and lights what lies there."""
    desktop.move(desktop.width - 1, desktop.height - 1)


def title_ready(game):
    """Waits until the title's buttons stand where they take clicks."""
    shown = game.wait_for("サンプルゲーム: タイトル画面").end()
    game.wait_log(TITLE_IN_PLACE, after=shown)


def title_follows_pointer(game, layout):
    """On the title the button under the pointer lights, none other, and the
    game's cursor is drawn under the pointer; a click on START's top edge
    starts a game."""
    desktop = game.desktop
    desktop.move(*layout.at(700, 80))
    start, load = layout.box(START), layout.box(LOAD)
    away = still_picture(desktop, start)
    # Near START's top edge: a pointer read a few pixels off misses it.
    first = layout.at(450, 306)
    desktop.move(*first)
    try:
        over = wait_until("START to light", lambda: away.differing(p := desktop.grab(), start, threshold=20) >=
                          area(start) // 2 and p, timeout=10)
    except Failure:
        raise Failure("START is not lit under the pointer")
    if away.differing(over, load, threshold=20) > area(load) // 10:
        raise Failure("LOAD changed with the pointer over START")
    # The cursor's arrow lies right under its tip, at the pointer: it leaves
    # the first place for the second.
    second = layout.at(350, 330)
    desktop.move(*second)
    size = round(16 * layout.scale)

    def arrow(at):
        return at[0] + 2, at[1] + 2, at[0] + 2 + size, at[1] + 2 + size
    try:
        wait_until("the cursor to follow the pointer",
                   lambda: (moved := desktop.grab()).differing(over, arrow(first)) >= area(arrow(first)) // 10 and
                   moved.differing(over, arrow(second)) >= area(arrow(second)) // 10, timeout=10)
    except Failure:
        raise Failure("the drawn cursor did not follow the pointer")
    desktop.click(1, 0.05, at=layout.at(400, 306))
    game.wait_log("サンプルゲーム: はじめから")


def new_game(game):
    """From the title: START (clicked), the greeting, and the sample menu.
    Answers the mark before the menu opened."""
    title_ready(game)
    x, y = game.client_origin()
    opened = game.mark()
    game.desktop.click(1, 0.05, at=(x + 400, y + 320))
    greeting = game.wait_for("_Message: ようこそ", after=opened).end()
    # A window takes keys only once none is held: keys pressed before its
    # first frame went to what was there.
    game.wait_log(TAKES_KEYS, after=greeting)
    menu = game.mark()
    game.desktop.key("Return")
    game.wait_log("選んだ回数 0", after=menu)
    return menu


def choose(game, row, opened):
    """Chooses a row of the sample menu that opened after the mark `opened`
    with the keys (the cursor starts on the first row); answers the mark
    after the choice."""
    menu = game.wait_for("サンプルゲーム: 選んだ回数", after=opened).end()
    game.wait_log(TAKES_KEYS, after=menu)
    game.desktop.key(*["Down"] * list(MENU).index(row), "Return")
    chosen = game.wait_for(r"サンプルゲーム: 選択 \d+ \(値 (\d+)\)", after=menu)
    if int(chosen.group(1)) != MENU[row]:
        raise Failure(f"the keys for {row} chose {chosen.group(0)}")
    return chosen.end()


def toggle_by(game, click, what, toggles, swallowed=False):
    """One click that must hide or show the waiting story page once, after
    `toggles` toggles, or be swallowed as the click that brought the game to
    the front (`swallowed`); answers the count after it."""
    if game.count(PAGE_TOGGLED) != toggles:
        raise Failure(f"before {what} the page toggled {game.count(PAGE_TOGGLED) - toggles} more time(s)")
    swallows = game.count(CLICK_SWALLOWED)
    click()
    wait_until(f"{what} to be swallowed or to hide or show the page",
               lambda: game.count(CLICK_SWALLOWED) > swallows or game.count(PAGE_TOGGLED) > toggles)
    if game.count(CLICK_SWALLOWED) != swallows + swallowed:
        raise Failure(f"{what} was {'not ' if swallowed else ''}swallowed")
    if swallowed:
        return toggles
    try:
        game.wait_log(PAGE_TOGGLED, count=toggles + 1)
    except Failure:
        raise Failure(f"{what} did not hide or show the page")
    return toggles + 1


def story_page(game):
    """A new game's story, at its first page, which waits for the player;
    answers where the pointer hides or shows it."""
    menu = new_game(game)
    chosen = choose(game, "はじめる", menu)
    game.wait_log("_page: 1", after=chosen)
    x, y = game.client_origin()
    return x + 400, y + 300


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
        left, top, right, bottom = layout.box(LOAD)
        try:
            wait_until("the pointer on LOAD", lambda: left <= (p := desktop.pointer())[0] < right and
                       top <= p[1] < bottom, timeout=10)
        except Failure:
            raise Failure(f"Down put the pointer at {desktop.pointer()}, not on LOAD")
        title_follows_pointer(game, layout)
        game.quit_by_signal()


def switch_display(game, to, keys="alt+Return", what="Alt+Enter"):
    """`keys`, which must switch the display to `to`."""
    before = game.count(to)
    game.desktop.key(keys)
    try:
        game.wait_log(to, count=before + 1)
    except Failure:
        raise Failure(f"{what} did not switch: no {to!r}")
    game.wait_keyboard(what)


def menu_popup(game):
    """The menu the game's menu bar shows open."""
    return wait_until("a menu to open", lambda: game.desktop.popups("tamaro"))[-1]


def open_menu(game, title_x):
    """Clicks the menu bar's title at `title_x` in the client area; answers
    the menu shown."""
    x, y = game.client_origin()
    game.desktop.click(1, 0.05, at=(x + title_x, y - 10))
    return menu_popup(game)


def menu_closed(game):
    wait_until("the menu to close", lambda: not game.desktop.popups("tamaro"))


def switch_by_menu(game, to):
    """表示 → フルスクリーン, which must switch the display to `to`."""
    before = game.count(to)
    if to == FULL_SCREEN:
        popup = open_menu(game, 180)
    else:
        # In full screen the menu bar shows (light grey over the picture)
        # while the pointer stays at the top.
        game.desktop.move(800, 0)
        bar = (0, 2, 600, 16)
        wait_until("the menu bar over the full screen", lambda: mostly_light(game.desktop.grab(), bar))
        game.desktop.click(1, 0.05, at=(180, 10))
        popup = menu_popup(game)
    px, py, _, _ = game.desktop.geometry(popup)
    game.desktop.click(1, 0.05, at=(px + 40, py + 12))
    try:
        game.wait_log(to, count=before + 1)
    except Failure:
        raise Failure(f"表示 → フルスクリーン did not switch: no {to!r}")
    game.wait_keyboard("表示 → フルスクリーン")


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


# The quit question's はい in the 800 x 600 layout, near its top edge (291).
YES_TOP = (400, 294)


def open_about(game):
    """ヘルプ → バージョン情報 from the menu bar, and OK."""
    open_menu(game, 300)
    game.desktop.key("a")
    about = wait_until("the About dialog", lambda: game.desktop.windows("バージョン情報"))[0]
    wait_until("the About dialog to take the keyboard", lambda: game.desktop.active_window() == about)
    game.desktop.key("Return")
    wait_until("the About dialog to close", lambda: about not in game.desktop.windows("バージョン情報"))


def switch_twice(game):
    switch_display(game, FULL_SCREEN)
    switch_display(game, WINDOWED)


def escape_a_menu(game):
    """ファイル opened with a click and closed with Escape."""
    open_menu(game, 40)
    game.desktop.key("Escape")
    menu_closed(game)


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


def play_cases(cases):
    """Plays each case (what it is, how it is played) to its end, each given
    `note` for a fault it finds on the way; a Failure ends only its case.
    Fails at the end with every fault found, the first of each kind noted."""
    failures = []
    for what, play in cases:
        found = {}

        def note(fault, detail=""):
            found.setdefault(fault, detail)
        try:
            play(note)
        except Failure as failure:
            note(str(failure))
        failures += [f"{what}: {fault}{detail and f' ({detail})'}" for fault, detail in found.items()]
    if failures:
        raise Failure("\n".join(failures))


def not_black(picture, box, pointer):
    """What of `box` is not black, on an 8-pixel grid, in words, or None;
    the pointer's arrow (the grab draws it) is left out."""
    px, py = pointer
    points = [(x, y) for y in range(box[1], box[3], 8) for x in range(box[0], box[2], 8)
              if max(picture.at(x, y)) > 24 and not (px <= x < px + 32 and py <= y < py + 32)]
    if not points:
        return None
    xs, ys = [x for x, _ in points], [y for _, y in points]
    return (f"{len(points)} points of {box} are not black, within x {min(xs)} to {max(xs)}, y {min(ys)} to "
            f"{max(ys)}; {points[0]} is {picture.at(*points[0])}")


def wait_black(desktop, box, pointer):
    """Waits until `box` is black; answers None, or what is not black."""
    wrong = [None]

    def black():
        wrong[0] = not_black(desktop.grab(), box, pointer)
        return not wrong[0]
    try:
        wait_until(f"{box} to turn black", black, timeout=10)
        return None
    except Failure:
        return wrong[0]


def window_state(game, full_screen):
    """What a disguise must leave as it found it: the window's size and
    mode, its place (in a window, where its client area starts) and, in a
    window, its menu bar shown."""
    desktop = game.desktop
    window = game.window()
    x, y, width, height = desktop.geometry(window)
    modes = desktop.properties(window, "_NET_WM_STATE")["_NET_WM_STATE"] or ""
    state = {"the window's size": (width, height), "full screen": "_NET_WM_STATE_FULLSCREEN" in modes}
    if full_screen:
        state["the window's place"] = (x, y)
    else:
        x, y = state["the client area's origin"] = game.client_origin()
        state["the menu bar shown"] = mostly_light(desktop.grab(), (x, y - 16, x + 600, y - 3))
    return state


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


# The quit question's answers in the 800 x 600 layout.
ANSWERS = {"はい": (262, 291, 538, 309), "いいえ": (262, 309, 538, 327)}


def lit_answers(picture, layout):
    """The answers of the quit question lit: their row bright blue (it
    pulses)."""
    return tuple(answer for answer, (left, top, _, bottom) in ANSWERS.items()
                 if picture.at(*layout.at(left + 38, (top + bottom) // 2))[2] > 150)


def lit_items(picture, layout):
    """The title's items lit: their face red rather than slate."""
    def face(box):
        left, top = layout.at(box[0] + 8, box[1] + 8)
        right, bottom = layout.at(box[0] + 40, box[3] - 8)
        reds = sorted(picture.at(x, y)[0] for x in range(left, right, 3) for y in range(top, bottom, 3))
        return reds[len(reds) // 2]  # snow falls past
    return tuple(item for item, box in TITLE_ITEMS.items() if face(box) > 90)


def lit_under_pointer(game, layout, lit, items):
    """Waits until what of `items` lies under the pointer is lit (`lit`
    tells from a picture), and nothing else; answers None, or what was lit
    instead."""
    px, py = game.desktop.pointer()
    x, y = (px - layout.origin[0]) / layout.scale, (py - layout.origin[1]) / layout.scale
    under = tuple(name for name, (left, top, right, bottom) in items.items()
                  if left <= x < right and top <= y < bottom)
    seen = [()]  # the last picture with something lit: a light pulses

    def lit_now():
        now = lit(game.desktop.grab(), layout)
        if now:
            seen[0] = now
        return now == under
    try:
        wait_until(f"{' and '.join(under) or 'nothing'} to light", lit_now, timeout=10)
        return None
    except Failure:
        return f"{' and '.join(seen[0]) or 'nothing'} lit with the pointer over {' and '.join(under) or 'nothing'}"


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


TESTS = {test.__name__: test
         for test in (story_clicks, activation_clicks, fullscreen_pointer, fullscreen_from_window, keys_after_menus,
                      alt_held_through_switches, keys_released_elsewhere, notepad_keys, quit_signal,
                      disguise_round_trips_windowed, disguise_round_trips_full_screen, pointer_through_switches)}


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
