#pragma once
// Japanese descriptions of the system's error numbers, the one place where a
// failure reason becomes text for the user. Header only, so that dataconv,
// which shares no other code with homeplan, uses the same words.
#include <cerrno>
#include <string>

namespace homeplan {

// Also a value of its own: the path names something that is not a regular
// file (a folder, a FIFO, a device).
inline constexpr int kErrNotRegularFile = -1000;
// A lock another program held for longer than the program waits.
inline constexpr int kErrLockTimeout = -1001;

inline std::string SystemErrorText(int err) {
    switch (err) {
    case 0:
        return "原因不明のエラーです";
    case kErrNotRegularFile:
        return "フォルダ、FIFO、デバイスなどで、通常のファイルではありません";
    case kErrLockTimeout:
        return "ほかのプログラム（この PC か別の "
               "PC）が書き込み中のまま、待っても終わりませんでした。"
               "しばらくしてからやり直してください";
    case ENOENT:
        return "ファイルまたはフォルダがありません";
    case EACCES:
    case EPERM:
        return "アクセスが許可されていません";
    case ENOSPC:
        return "ディスクの空き容量が足りません";
#ifdef EDQUOT
    case EDQUOT:
        return "ディスクの使用量の上限を超えました";
#endif
    case EFBIG:
        return "ファイルの大きさの上限を超えました";
    case EROFS:
        return "読み取り専用の場所です";
    case EISDIR:
        return "フォルダです";
    case ENOTDIR:
        return "パスの途中にフォルダでないものがあります";
    case EIO:
        return "読み書きの途中で装置のエラーが起きました";
    case EEXIST:
        return "同じ名前のファイルがすでにあります";
    case ENAMETOOLONG:
        return "名前が長すぎます";
    case EMFILE:
    case ENFILE:
        return "開いているファイルが多すぎます";
    case ENOMEM:
        return "メモリが足りません";
    case EBUSY:
        return "使用中です";
#ifdef ETXTBSY
    case ETXTBSY:
        return "使用中です";
#endif
    case EXDEV:
        return "別のドライブへは移動できません";
#ifdef ELOOP
    case ELOOP:
        return "シンボリックリンクが循環しています";
#endif
    case EAGAIN:
        return "いまは使えません（しばらくしてからやり直してください）";
    case EINVAL:
        return "この操作はできません";
    case ENXIO:
    case ENODEV:
        return "装置がありません";
    case EPIPE:
        return "出力先が閉じられています";
    default:
        return "システムのエラーです（番号 " + std::to_string(err) + "）";
    }
}

} // namespace homeplan
