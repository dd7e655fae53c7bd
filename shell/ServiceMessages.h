// Texts the online services share.
#pragma once

inline constexpr char kConnectionFailedText[] =
    "サーバーとの接続に失敗しました。\nネットワーク接続に異常がなければ\nしばらく間を空けてから試してみて下さい。";
