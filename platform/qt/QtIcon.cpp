#include "platform/qt/QtIcon.h"

#include <QImage>
#include <QPixmap>

#include "platform/win32/Icons.h"

namespace platform::qt {

QIcon IconOf(HICON icon)
{
    IconResource picture{};
    if (!GetIconPicture(icon, &picture))
        return {};
    // Copied: the icon's pixels go with the handle.
    const QImage image(reinterpret_cast<const uchar*>(picture.pixels), picture.width, picture.height,
                       picture.width * 4, QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(image.copy()));
}

} // namespace platform::qt
