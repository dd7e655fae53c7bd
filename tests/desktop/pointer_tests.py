"""Desktop tests of the pointer at rest: while a menu of the menu bar is open
or a modal box disables the window no move is told where the pointer rests
(the full screen's bar stays over its menus, nothing lights under the
pointer), and a click just after a display switch counts where it was made.
"""

import signal
import time

from desktop import Failure, Game, wait_until
from steps import (ANSWERS, CLICK_SWALLOWED, FULL_SCREEN, FULL_SCREEN_800, TAKES_KEYS, TITLE_IN_PLACE, WINDOWED, Layout,
                   choose, lit_answers, menu_popup, mostly_light, new_game, park_pointer, play_cases, pointer_on_load,
                   switch_display, title_taking_keys)

# The menu bar's titles, from its left end.
TITLES = {"ファイル": 40, "ヘルプ": 300}


# The rows of ファイル's menu, as parts of its height (a separator lies
# above タイトルに戻る and above 終了); セーブ and ロード open submenus.
FILE_ROWS = {"セーブ": 0.11, "ロード": 0.35, "タイトルに戻る": 0.61, "終了": 0.87}


# The sample menu's rows in the 800 x 600 layout.
ROWS = {name: (326, 157 + 24 * i, 476, 181 + 24 * i) for i, name in enumerate(
    ["はじめる", "タイトル", "せってい", "ムービー", "さいしょから", "なかま", "フィールド", "おわる", "パズル", "ダンジョン", "まち",
     "つづきから"])}


# The pointer stays where the player puts it: the game moving it over a
# menu's rows would have them chosen by the pointer.
STILL_POINTER = (("CursorAutoMove", 0),)


def bar_shown(game):
    """Whether the menu bar is shown above the game's view: the view (the
    window's X child) starts below the window's top. Qt moves the view
    before it shows or closes a menu it is told of later."""
    desktop = game.desktop
    window = game.window()
    return desktop.geometry(desktop.children(window)[0])[1] > desktop.geometry(window)[1]


def open_menus(game):
    """Where the game's open menus lie (x, y, width, height), left to right;
    one closed meanwhile is left out."""
    places = []
    for popup in game.desktop.popups("tamaro"):
        try:
            places.append(game.desktop.geometry(popup))
        except Failure:
            pass
    return sorted(places)


def open_from_bar(game, full_screen, title):
    """Clicks the menu bar's `title`, in full screen once the pointer resting
    on the top row has brought the bar; answers where the menu lies."""
    desktop = game.desktop
    if full_screen:
        desktop.move(TITLES[title], 0)
        wait_until("the menu bar over the full screen", lambda: bar_shown(game))
        desktop.click(1, 0.05, at=(TITLES[title], 8))
    else:
        x, y = game.client_origin()
        desktop.click(1, 0.05, at=(x + TITLES[title], y - 10))
    menu_popup(game)
    return wait_until(f"{title}'s menu", lambda: open_menus(game))[0]


def file_row(menu, row):
    """A point on `row` of ファイル's menu, which lies at `menu`."""
    x, y, _, height = menu
    return x + 40, y + round(height * FILE_ROWS[row])


def into_submenus_and_back(game, menu, note):
    """The pointer into セーブ's submenu, then ロード's, each time back onto
    タイトルに戻る: the submenu closes, ファイル's menu stays under the bar."""
    desktop = game.desktop
    for row in ("セーブ", "ロード"):
        desktop.move(*file_row(menu, row))
        submenu = wait_until(f"{row}'s submenu", lambda: [m for m in open_menus(game) if m[0] > menu[0]])[0]
        desktop.move(submenu[0] + 40, submenu[1] + 10)
        desktop.move(*file_row(menu, "タイトルに戻る"))
        wait_until(f"{row}'s submenu to close", lambda: open_menus(game) == [menu])
        if not bar_shown(game):
            note("the menu bar went from under ファイル's menu", f"after {row}'s submenu")


def right_and_left(game, menu, note):
    """The pointer on 終了, Right opens ゲーム's menu and Left ファイル's again,
    each under the bar."""
    desktop = game.desktop
    desktop.move(*file_row(menu, "終了"))
    desktop.key("Right")
    try:
        wait_until("ゲーム's menu alone", lambda: len(menus := open_menus(game)) == 1 and menus[0][0] > menu[0],
                   timeout=10)
    except Failure:
        raise Failure(f"Right on 終了 left {open_menus(game)} open, not ゲーム's menu alone")
    if not bar_shown(game):
        note("the menu bar went from under ゲーム's menu")
    desktop.key("Left")
    try:
        wait_until("ファイル's menu again", lambda: open_menus(game) == [menu], timeout=10)
    except Failure:
        raise Failure(f"Left in ゲーム's menu left {open_menus(game)} open, not ファイル's menu")
    if not bar_shown(game):
        note("the menu bar went from under ファイル's menu", "after Left")


def open_menus_and_resting_pointer(desktop, tamaro):
    """ファイル opened from the menu bar (in full screen from the top row),
    the pointer into the submenus of セーブ and ロード and back onto タイトルに戻る,
    or onto 終了 with Right and Left: the bar stays shown under every open
    menu, Escape closes them, and after it no menu is left, the game takes
    keys (Down on the title puts the pointer on LOAD) and the full screen's
    bar goes with the pointer off the top row; a window's stays."""
    def case(full_screen, moves):
        def play(note):
            with Game(desktop, tamaro, FULL_SCREEN_800 if full_screen else ()) as game:
                title_taking_keys(game, full_screen)
                moves(game, open_from_bar(game, full_screen, "ファイル"), note)
                desktop.key("Escape")
                try:
                    wait_until("the menus to close", lambda: not open_menus(game), timeout=10)
                except Failure:
                    raise Failure(f"Escape left {open_menus(game)} open")
                game.wait_keyboard("Escape")
                layout = Layout.of(game, full_screen)
                desktop.move(*layout.at(450, 330))  # on START, off the top row
                try:
                    wait_until("the bar to go" if full_screen else "the bar to stay",
                               lambda: bar_shown(game) != full_screen, timeout=10)
                except Failure:
                    note("the bar stayed with the pointer off the top row" if full_screen else "the bar went")
                desktop.key("Down")
                try:
                    pointer_on_load(game, layout)
                except Failure as failure:
                    note("after the menus Down did not reach the game", str(failure))
                if open_menus(game):
                    note("a menu was left open", str(open_menus(game)))
                game.quit_by_signal()
        return play

    play_cases([(f"{way} in {mode}", case(full_screen, moves))
                for full_screen, mode in [(True, "full screen"), (False, "a window")]
                for way, moves in [("the submenus", into_submenus_and_back), ("Right and Left", right_and_left)]])


def lit_rows(picture, layout):
    """The sample menu's rows lit: their left end bright blue."""
    def blue(left, top, bottom):
        (start, y), (end, _) = layout.at(left + 2, (top + bottom) // 2), layout.at(left + 10, (top + bottom) // 2)
        blues = sorted(picture.at(x, y)[2] for x in range(start, end))
        return blues[len(blues) // 2]
    return tuple(row for row, (left, top, _, bottom) in ROWS.items() if blue(left, top, bottom) > 150)


def covers(place, point):
    x, y, width, height = place
    return x <= point[0] < x + width and y <= point[1] < y + height


def about_box_aside(game, full_screen, layout, target, items, lit, note):
    """ヘルプ → バージョン情報; the box put over `target` of `items`, the
    pointer onto it there, and the box moved aside (the game's view shows
    again under the resting pointer): nothing may light there while the box
    is up. Then the pointer is parked off the game's items and Enter closes
    the box."""
    desktop = game.desktop
    park_pointer(desktop)
    open_from_bar(game, full_screen, "ヘルプ")
    desktop.key("a")
    box = wait_until("the About box", lambda: desktop.windows("バージョン情報"))[0]
    wait_until("the About box to take the keyboard", lambda: desktop.active_window() == box)
    # In full screen the bar brought for ヘルプ stays while the box is up (the
    # game hears of no pointer then): the picture lies lower by less than
    # half a row.
    left, top, right, bottom = items[target]
    spot = layout.at((left + right) // 2, (top + bottom) // 2)
    _, _, width, height = desktop.geometry(box)
    desktop.xdotool("windowmove", box, spot[0] - width // 2, spot[1] - height // 2)
    wait_until(f"the box over {target}", lambda: covers(desktop.geometry(box), spot))
    desktop.move(*spot)
    desktop.xdotool("windowmove", box, 20, 20)
    wait_until("the box aside", lambda: not covers(desktop.geometry(box), spot))
    # Left of the pointer's arrow, which the grab draws.
    uncovered = (spot[0] - 28, spot[1] - 3, spot[0] - 4, spot[1] + 3)
    wait_until("the game to draw where the box was", lambda: not mostly_light(desktop.grab(), uncovered))
    for _ in range(3):
        if target in lit(desktop.grab(), layout):
            note(f"{target} lit under the pointer while the box was up")
            break
    park_pointer(desktop)
    desktop.key("Return")
    wait_until("the box to close", lambda: box not in desktop.windows("バージョン情報"))
    game.wait_keyboard("OK in the About box")


def box_over_the_question(game, full_screen, layout, menu, note):
    """At the quit question, the box aside with the pointer resting on はい;
    then Enter answers いいえ, as the keyboard chose: the menu comes back."""
    question = choose(game, "おわる", menu)
    game.wait_log(TAKES_KEYS, after=question)
    about_box_aside(game, full_screen, layout, "はい", ANSWERS, lit_answers, note)
    answered = game.mark()
    game.desktop.key("Return")
    wait_until("Enter to answer the question", lambda: game.process.poll() is not None or
               game.count("サンプルゲーム: 選んだ回数", after=answered))
    if game.process.poll() is not None:
        raise Failure("Enter after the box answered はい: the game ended")


def box_over_the_menu(game, full_screen, layout, menu, note):
    """At the sample menu, the box aside with the pointer resting on なかま;
    then Enter chooses はじめる, as the keyboard chose."""
    shown = game.wait_for("サンプルゲーム: 選んだ回数", after=menu).end()
    game.wait_log(TAKES_KEYS, after=shown)
    about_box_aside(game, full_screen, layout, "なかま", ROWS, lit_rows, note)
    chosen = game.mark()
    game.desktop.key("Return")
    row = game.wait_for(r"サンプルゲーム: 選択 \d+ \(値 (\d+)\)", after=chosen)
    if int(row.group(1)) != 1:
        note("Enter after the box chose another row than はじめる", row.group(0))


def modal_box_and_resting_pointer(desktop, tamaro):
    """The About box moved aside over the quit question and over the sample
    menu, the pointer resting on はい or on なかま where the box was: nothing
    lights there while the box is up, and with the box closed and the pointer
    off them Enter answers what the keyboard chose (いいえ: the game goes on;
    はじめる)."""
    def case(full_screen, over):
        def play(note):
            with Game(desktop, tamaro, (FULL_SCREEN_800 if full_screen else ()) + STILL_POINTER) as game:
                park_pointer(desktop)
                game.start_from_launcher()
                if full_screen:
                    game.wait_log(FULL_SCREEN)
                layout = Layout.of(game, full_screen)
                over(game, full_screen, layout, new_game(game, layout), note)
                game.quit_by_signal()
        return play

    play_cases([(f"{shown} in {mode}", case(full_screen, over))
                for full_screen, mode in [(True, "full screen"), (False, "a window")]
                for shown, over in [("the quit question", box_over_the_question),
                                    ("the sample menu", box_over_the_menu)]])


# Screen points of the title: empty sky in both layouts, START in both, and
# START in full screen but empty sky in the window.
SKY = (420, 320)
START_BOTH = (800, 620)
START_FULL_ONLY = (640, 670)


def spread(count):
    """`count` delays from 0.02 to 0.2 s, closer together at the short end,
    where the window is still on its way to its place."""
    return [0.02 * 10 ** (i / (count - 1)) for i in range(count)]


def click_after_switch(game, at, delay):
    """From the title in full screen, the pointer resting at `at`: Alt+Enter,
    and a click `delay` s after the game told the switch to a window; answers
    the mark before the click."""
    desktop = game.desktop
    desktop.move(*at)
    switches = game.count(WINDOWED)
    desktop.key("alt+Return")
    wait_until(f"{WINDOWED!r} in the output", lambda: game.count(WINDOWED) > switches, interval=0.005)
    time.sleep(delay)  # the player's timing, not a wait for the game
    clicked = game.mark()
    desktop.click(1, 0.05)
    return clicked


def click_before_switch(game, at):
    """From the title in full screen: Alt+Enter and a click at `at` while
    the game is held still, so that it takes the click after the switch to a
    window; answers the mark before the click."""
    desktop = game.desktop
    desktop.move(*at)
    clicked = game.mark()
    game.process.send_signal(signal.SIGSTOP)
    try:
        desktop.key("alt+Return")
        desktop.click(1, 0.05)
    finally:
        game.process.send_signal(signal.SIGCONT)
    game.wait_log(WINDOWED, after=clicked)
    return clicked


def back_to_title(game, started):
    """From the game started after the mark `started`: the greeting, the
    sample menu's タイトル, and the title in full screen again."""
    greeting = game.wait_for("_Message: ようこそ", after=started).end()
    game.wait_log(TAKES_KEYS, after=greeting)
    menu = game.mark()
    game.desktop.key("Return")
    chosen = choose(game, "タイトル", menu)
    game.wait_log(TITLE_IN_PLACE, after=chosen)
    switch_display(game, FULL_SCREEN)


def clicks_after_switch_to_window(desktop, tamaro):
    """On the title in full screen, Alt+Enter to a window and a click 0.02 to
    0.2 s after the game told the switch: on empty sky in both layouts it
    starts no game, on START in both it starts one, every time; and a click
    on START made before the game took the switch, which puts empty sky
    there, starts one too."""
    started = "サンプルゲーム: はじめから"
    with Game(desktop, tamaro, FULL_SCREEN_800 + STILL_POINTER) as game:
        title_taking_keys(game, True)
        starts = 0

        def sky(note):
            clicks = [(f"{delay * 1000:.0f} ms after the switch",
                       lambda delay=delay: click_after_switch(game, SKY, delay)) for delay in spread(20)]
            for i, (when, click) in enumerate(clicks):
                if i:
                    switch_display(game, FULL_SCREEN)
                click()
                game.wait_keyboard("a click on empty sky")
                if game.count(started) != starts:
                    raise Failure(f"a click on empty sky started a game, by the click {when}")
            switch_display(game, FULL_SCREEN)

        def start(note, clicks):
            nonlocal starts
            for what, click in clicks:
                if game.count(started) != starts:
                    raise Failure(f"a game started before {what}")
                clicked = click()
                try:
                    game.wait_log(started, after=clicked)
                except Failure:
                    swallowed = game.count(CLICK_SWALLOWED, after=clicked)
                    raise Failure(f"{what} started no game{', swallowed as an activation' if swallowed else ''}")
                starts += 1
                back_to_title(game, clicked)

        play_cases([
            ("empty sky", sky),
            ("START", lambda note: start(note, [
                (f"a click on START {delay * 1000:.0f} ms after the switch",
                 lambda delay=delay: click_after_switch(game, START_BOTH, delay)) for delay in spread(12)])),
            ("START of the full screen", lambda note: start(note, [
                ("a click on START of the full screen made before the switch",
                 lambda: click_before_switch(game, START_FULL_ONLY))] * 3))])
        game.quit_by_signal()


TESTS = {test.__name__: test for test in (open_menus_and_resting_pointer, modal_box_and_resting_pointer,
                                          clicks_after_switch_to_window)}
