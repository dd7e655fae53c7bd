// Texts the online services share.
#pragma once

inline constexpr char kConnectionFailedText[] =
    "サーバーとの接続に失敗しました。\nネットワーク接続に異常がなければ\nしばら"
    "く間を空けてから試してみて下さい。";
inline constexpr char kUpdateDeclinedText[] = "環境設定でアップデートのチェックを行わないようにすることが出来ます。";
