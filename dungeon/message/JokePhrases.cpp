/*
 * Holds the phrases that the battle message formatter mixes into log lines, and publishes them as
 * spans. The "@" phrases lie in one array that is cut into sub-lists by start offsets, so the same
 * entry can be reached through its sub-list or by its index in the whole table. The spans own
 * nothing; they point into arrays that last as long as the program.
 */
#include "dungeon/message/JokePhrases.h"

namespace joke {
namespace {

// These go in during the first pass, so a phrase with "@" or "/" in it would be taken for markup
// by the passes that follow.
const char* const kNames[] = {
    "ねえねえ", "ほらほら", "ちょっと聞いて", "あのね", "見て見て", "えっとね",
    "そうそう", "ところで", "ふふん", "やったね", "さすが",
};

// The "@" table, sub-list after sub-list.
const char* const kAt[] = {
    // "@c": 19
    "…かも", "…たぶん", "…なんてね", "…だよね", "…らしい", "…っぽい", "…かな", "…なのだ", "…でした",
    "…とさ", "…だってば", "…ですよ", "…なんだって", "…おしまい", "…ね", "…さ", "…よ", "…の", "…だぞ",
    // "@d", "@p", "@q": 4
    "えい", "そい", "とう", "はっ",
    // "@e", "@h": 8
    "ぐぬぬ", "むむ", "おお", "へえ", "ふむ", "うーん", "あれれ", "ほう",
    // "@f": 18
    "はあ", "ふう", "やれやれ", "まったく", "もう", "ああ", "うう", "えー", "むう", "ひい", "ふえ",
    "ほえ", "はわ", "あうう", "むにゃ", "ふにゃ", "ぬう", "ぐう",
    // "@f", rarely: 6
    "ばたんきゅう", "ひええ", "ぎゃふん", "がーん", "ずーん", "しょぼん",
    // "@g": 19
    "なんと", "びっくり", "すごい", "まさか", "ほんと", "やった", "よし", "いいね", "なるほど", "ばっちり",
    "きたー", "わーい", "おみごと", "どんまい", "ぴったり", "ふしぎ", "がんばれ", "きらーん", "どーん",
    // "@i": 9
    "おいしそう", "きれい", "ぴかぴか", "ずっしり", "ふわふわ", "ころころ", "つやつや", "ほかほか", "ひんやり",
    // "@l": 7
    "ひだりて", "こっち", "ここ", "この辺", "手前", "足もと", "そば",
    // "@m": 7
    "みぎて", "あっち", "そこ", "あの辺", "向こう", "頭上", "遠く",
    // "@n": 6
    "うん", "はい", "ええ", "おう", "そう", "だね",
    // "@o": 2, the whole line
    "今日はもう寝よう", "おなかがすいた",
    // any other letter: 7
    "ふふ", "へへ", "くすっ", "にやり", "ちらっ", "じーっ", "そわそわ",
    // after the pass: 4
    "なんちゃって", "てへ", "うそだよ", "おしまい",
};

const char* const kCalls[] = {
    "おーい", "ねえ", "きみ", "そこのきみ", "隊長", "先輩", "相棒", "みんな", "お嬢さん", "旦那", "大将",
    "おにいさん", "おねえさん", "ぼうや", "勇者さま", "お客さん", "姫", "殿", "師匠", "友よ", "兄弟",
    "同志", "諸君", "あなた", "おまえ", "そっちの", "こっちの", "だれか", "だれでも", "おじさん", "おばさん",
    "先生", "お隣さん",
};

const char* const kA[] = {"わあ", "おっ", "えっ", "あっ", "うわ", "ひゃ", "ほっ"};
const char* const kB[] = {
    "すごい", "やった", "よっしゃ", "いける", "まじで", "ほんとに", "まさか", "なんで", "どうして", "うそ",
    "あらら", "おやおや", "やばい", "さすが", "ばっちり", "いいぞ", "そこだ", "いけー", "負けるな", "がんばれ",
    "ふんばれ", "ねばれ", "あきらめるな", "まだまだ", "これから", "ここから", "おみごと", "かっこいい",
    "すてき", "さいこう", "たまらん",
};
const char* const kC[] = {"おしまい", "またね", "じゃあね", "ばいばい", "つづく", "以上", "かしこ"};
const char* const kD[] = {"完", "了", "終", "幕", "閉"};

// Each constant is where a sub-list starts and the one before it ends: 19 "@c" phrases put kShort
// at 19, and 4 more put kMiddle at 23. Adding a phrase moves every later offset by one.
constexpr size_t kEnding = 0, kShort = 19, kMiddle = 23, kSigh = 31, kSighRare = 49, kAfter = 55, kItem = 74,
                 kLeft = 83, kRight = 90, kNod = 97, kWhole = 103, kOther = 105, kClosing = 112, kAtSize = 116;
// This checks the total only; a phrase moved from one sub-list to its neighbour passes unnoticed.
static_assert(sizeof(kAt) / sizeof(kAt[0]) == kAtSize);
static_assert(sizeof(kNames) / sizeof(kNames[0]) == 11 && sizeof(kCalls) / sizeof(kCalls[0]) == 33);
static_assert(sizeof(kA) / sizeof(kA[0]) + sizeof(kB) / sizeof(kB[0]) + sizeof(kC) / sizeof(kC[0]) +
                  sizeof(kD) / sizeof(kD[0]) == 50);

// The end is exclusive: Slice(19, 23) covers entries 19 to 22.
PhraseList Slice(size_t from, size_t to) { return PhraseList(kAt).subspan(from, to - from); }

} // namespace

const PhraseList kNamePhrases11 = kNames;
const char* const kNameWord = "おやぶん";
const char* const kAsidePhrase = "ここだけの話";

// "@b" codes in messages carry an index into this table and "@a" takes entry 0, so reordering or
// inserting phrases changes what they show.
const PhraseList kAtTable = kAt;
// Slice is not constexpr, so the language does not promise that these spans are set before static
// objects of other source files are initialized.
const PhraseList kAtEnding = Slice(kEnding, kShort);
const PhraseList kAtShort = Slice(kShort, kMiddle);
const PhraseList kAtMiddle = Slice(kMiddle, kSigh);
const PhraseList kAtSigh = Slice(kSigh, kSighRare);
const PhraseList kAtSighRare = Slice(kSighRare, kAfter);
const PhraseList kAtAfter = Slice(kAfter, kItem);
const PhraseList kAtItem = Slice(kItem, kLeft);
const PhraseList kAtLeft = Slice(kLeft, kRight);
const PhraseList kAtRight = Slice(kRight, kNod);
const PhraseList kAtNod = Slice(kNod, kWhole);
// Both phrases are far below the width limit (16 and 14), so the fresh budget in AtPass accepts
// them.
const PhraseList kAtWhole = Slice(kWhole, kOther);
const PhraseList kAtOther = Slice(kOther, kClosing);
const PhraseList kAtClosing = Slice(kClosing, kAtSize);

const PhraseList kCallPhrases = kCalls;
const PhraseList kExclaimA = kA;
const PhraseList kExclaimB = kB;
const PhraseList kExclaimC = kC;
const PhraseList kExclaimD = kD;

} // namespace joke
