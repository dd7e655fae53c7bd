"""What the desktop tests share: the sample game's layout on the screen, and
the steps a player takes through it (the title, a new game, the menus, a
display switch), each waiting for what the game shows.
"""

from desktop import Failure, wait_until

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
    """The screen once `box` has stopped changing (but for a few pixels)."""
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


def title_taking_keys(game, full_screen=False):
    """The game started from the launcher with the pointer parked, in full
    screen if `full_screen`: its title drawn and its window holding the
    keyboard."""
    park_pointer(game.desktop)
    game.start_from_launcher()
    if full_screen:
        game.wait_log(FULL_SCREEN)
    title_ready(game)
    game.desktop.activate(game.window())
    game.wait_keyboard("the title")


def pointer_on_load(game, layout):
    """Waits for the game's own pointer to come onto LOAD (as Down on the
    title puts it); Failure with where it is otherwise."""
    desktop = game.desktop
    left, top, right, bottom = layout.box(LOAD)
    try:
        wait_until("the pointer on LOAD", lambda: left <= (p := desktop.pointer())[0] < right and
                   top <= p[1] < bottom, timeout=10)
    except Failure:
        raise Failure(f"the pointer is at {desktop.pointer()}, not on LOAD")


def title_follows_pointer(game, layout):
    """On the title the button under the pointer lights, none other, and the
    game's cursor is drawn under the pointer; a click on START's top edge
    starts a game. What is lit is told from the buttons' colour: glows
    drifting past over the title change their pictures as well."""
    desktop = game.desktop
    # Off the buttons first, until none is lit: one lit before has gone out.
    desktop.move(*layout.at(700, 80))
    wrong = lit_under_pointer(game, layout, lit_items, TITLE_ITEMS)
    if wrong:
        raise Failure(wrong)
    # Near START's top edge: a pointer read a few pixels off misses it.
    first = layout.at(450, 306)
    desktop.move(*first)
    wrong = lit_under_pointer(game, layout, lit_items, TITLE_ITEMS)
    if wrong:
        raise Failure(wrong)
    over = desktop.grab()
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


def new_game(game, layout=None):
    """From the title: START (clicked where `layout` puts it, else in the
    window), the greeting, and the sample menu. Answers the mark before the
    menu opened."""
    title_ready(game)
    x, y = game.client_origin()
    opened = game.mark()
    game.desktop.click(1, 0.05, at=layout.at(400, 320) if layout else (x + 400, y + 320))
    return answer_greeting(game, opened)


def answer_greeting(game, started):
    """The new game's greeting, which comes after the mark `started`,
    answered with Return: the sample menu must open. Answers the mark before
    it opened."""
    greeting = game.wait_for("_Message: ようこそ", after=started).end()
    # A window takes keys only once none is held: keys pressed before its
    # first frame went to what was there.
    game.wait_log(TAKES_KEYS, after=greeting)
    menu = game.mark()
    game.desktop.key("Return")
    try:
        game.wait_log("選んだ回数 0", after=menu)
    except Failure:
        raise Failure("Return did not answer the greeting")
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


def shown_as_switched(game, to):
    """Waits until the window manager shows the window as the switch to `to`
    asked: over the whole screen, or framed at the game's own width. The
    game has switched before it has, and a player aims at what shows."""
    desktop = game.desktop

    def shown():
        window = game.window()
        _, _, width, height = desktop.geometry(window)
        full = "_NET_WM_STATE_FULLSCREEN" in desktop.states(window)
        if to == FULL_SCREEN:
            return full and (width, height) == (desktop.width, desktop.height)
        return not full and width == game.client_size()[0]
    wait_until(f"the window shown as {to!r} asked", shown)


def switch_display(game, to, keys="alt+Return", what="Alt+Enter"):
    """`keys`, which must switch the display to `to`."""
    before = game.count(to)
    game.desktop.key(keys)
    try:
        game.wait_log(to, count=before + 1)
    except Failure:
        raise Failure(f"{what} did not switch: no {to!r}")
    game.wait_keyboard(what)
    shown_as_switched(game, to)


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


def menu_bar_box(game, full_screen):
    """Where the titles of the game's menu bar show: over the top of a full
    screen, above the client area of a window."""
    if full_screen:
        return 0, 2, 600, 16
    x, y = game.client_origin()
    return x, y - 16, x + 600, y - 3


def show_full_screen_menu_bar(game):
    """Rests the pointer on the top row of the full screen, where the menu
    bar shows (light grey over the picture) while it stays; answers the
    screen with the bar."""
    game.desktop.move(800, 0)
    return wait_until("the menu bar over the full screen",
                      lambda: mostly_light(p := game.desktop.grab(), menu_bar_box(game, True)) and p)


def switch_by_menu(game, to):
    """表示 → フルスクリーン, which must switch the display to `to`."""
    before = game.count(to)
    if to == FULL_SCREEN:
        popup = open_menu(game, 180)
    else:
        show_full_screen_menu_bar(game)
        game.desktop.click(1, 0.05, at=(180, 10))
        popup = menu_popup(game)
    px, py, _, _ = game.desktop.geometry(popup)
    game.desktop.click(1, 0.05, at=(px + 40, py + 12))
    try:
        game.wait_log(to, count=before + 1)
    except Failure:
        raise Failure(f"表示 → フルスクリーン did not switch: no {to!r}")
    game.wait_keyboard("表示 → フルスクリーン")
    shown_as_switched(game, to)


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


def play_cases(cases):
    """Plays each case (what it is, how it is played) to its end, each given
    `note` for a fault it finds on the way; a Failure ends only its case.
    Each fault is printed as it is noted, the first of each kind, so that a
    run cut short at its time limit still tells it; fails at the end with
    every fault found."""
    failures = []
    for what, play in cases:
        found = set()

        def note(fault, detail=""):
            if fault in found:
                return
            found.add(fault)
            failures.append(f"{what}: {fault}{detail and f' ({detail})'}")
            print(f"found: {failures[-1]}", flush=True)
        try:
            play(note)
        except Failure as failure:
            note(str(failure))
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
    """What a disguise must leave as it found it: the window on the screen,
    its size, its mode (full screen, maximised), its place (in a window,
    where its client area starts) and its menu bar (shown in a window,
    hidden in full screen while the pointer is off the top row)."""
    desktop = game.desktop
    window = game.window()
    x, y, width, height = desktop.geometry(window)
    modes = desktop.states(window)
    state = {"the window on the screen": desktop.shown(window), "the window's size": (width, height),
             "full screen": "_NET_WM_STATE_FULLSCREEN" in modes, "maximised": "_NET_WM_STATE_MAXIMIZED" in modes,
             "the menu bar shown": mostly_light(desktop.grab(), menu_bar_box(game, full_screen))}
    if full_screen:
        state["the window's place"] = (x, y)
    else:
        state["the client area's origin"] = game.client_origin()
    return state


def note_state_changes(game, full_screen, before, after_what, note):
    """Waits for the window to come back to the `window_state` `before`;
    notes each part that did not, as after `after_what`."""
    try:
        wait_until("the window as it was", lambda: window_state(game, full_screen) == before, timeout=10)
    except Failure:
        after = window_state(game, full_screen)
        for what in before:
            if after[what] != before[what]:
                note(f"after {after_what} {what} is {after[what]}, not {before[what]}")


# The quit question's answers in the 800 x 600 layout.
ANSWERS = {"はい": (262, 291, 538, 309), "いいえ": (262, 309, 538, 327)}


def lit_answers(picture, layout):
    """The answers of the quit question lit: their row bright blue (it
    pulses)."""
    return tuple(answer for answer, (left, top, _, bottom) in ANSWERS.items()
                 if picture.at(*layout.at(left + 38, (top + bottom) // 2))[2] > 150)


def lit_items(picture, layout):
    """The title's items lit: their face red rather than slate (red over
    green, where the white glows and snow drifting past are not)."""
    def redness(box):
        left, top = layout.at(box[0] + 8, box[1] + 8)
        right, bottom = layout.at(box[0] + 40, box[3] - 8)
        reds = sorted(red - green for x in range(left, right, 3) for y in range(top, bottom, 3)
                      for red, green, _ in [picture.at(x, y)])
        return reds[len(reds) // 2]
    return tuple(item for item, box in TITLE_ITEMS.items() if redness(box) > 15)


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
