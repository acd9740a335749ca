/*
 * Finds an image-list control in the container by name and turns each of its images into a bitmap.
 * drawImageList reads the list's image size, mask colour and image collection through property
 * gets. It has each image draw itself onto a white bitmap through a device context that wraps a
 * QPainter. A runtime error ends the walk, and the pictures drawn up to that point are returned.
 */
#include "controls/listgrid/ImageLists.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/forms/ImageList.h"

#include <QPainter>

namespace listgrid {

using automation::Args;
using automation::Invoke;
using basic::Variant;

namespace {

Variant read(const basic::ObjectRef& object, automation::DispId id, Args args = {})
{
    // A null object throws here. Inside drawImageList this is caught, so a null image list yields
    // an empty result rather than an error.
    if (!object)
        throw basic::RuntimeError(basic::err::ObjectVariableNotSet);
    return object->invoke(id, Invoke::PropertyGet, args);
}

int himetricToPixels(int32_t himetric)
{
    // Converts HIMETRIC units (2540 per inch) to pixels at 96 per inch, rounding to nearest
    // through the added half-inch: 2540 gives 96, and 1000 gives 97270 / 2540 = 38.
    return int((int64_t(himetric) * 96 + 1270) / 2540);
}

} // namespace

basic::ObjectRef findImageList(const QString& name, const ClientSite* site)
{
    // Class ids are tried in table order, and the first control found under the name wins.
    for (const char* classId : ImageListClassIds)
        if (basic::ObjectRef found = FindContainerControl(name, QLatin1String(classId), site))
            return found;
    return nullptr;
}

ImageListPictures drawImageList(const basic::ObjectRef& imageList)
{
    ImageListPictures pictures;
    try {
        const basic::ObjectRef images = read(imageList, 4).objectValue();
        const int32_t count = basic::CLng(read(images, 1));
        const int32_t width = basic::CLng(read(imageList, 2));
        const int32_t height = basic::CLng(read(imageList, 1));
        pictures.maskColor = uint32_t(basic::CLng(read(imageList, 3)));
        for (int32_t i = 1; i <= count; ++i) {
            const basic::ObjectRef image = read(images, 0, {Variant(i)}).objectValue();
            QSize size(width, height);
            // A width of zero or less means no fixed size, so each image is sized from its own
            // picture's Width and Height, converted from HIMETRIC.
            if (width <= 0) {
                const basic::ObjectRef picture = read(image, 1).objectValue();
                size = QSize(himetricToPixels(basic::CLng(picture->get(QStringLiteral("Width")))),
                             himetricToPixels(basic::CLng(picture->get(QStringLiteral("Height")))));
            }
            // Clamped to at least 1x1 so that a zero or negative size still gives a valid image to
            // paint on.
            QImage bitmap(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
            bitmap.fill(Qt::white);
            {
                // The painter and device context live only in this block, so painting has finished
                // before the bitmap is moved into the list.
                QPainter painter(&bitmap);
                forms::DeviceContext dc(painter);
                Args draw{Variant(dc.handle()), Variant(int16_t(0)), Variant(int16_t(0)),
                          Variant(int16_t(0))};
                image->invoke(4, Invoke::Method, draw);
            }
            pictures.images.push_back(std::move(bitmap));
        }
    } catch (const basic::RuntimeError&) {
        // What the list gave up to the failing read is what it shows.
    }
    return pictures;
}

} // namespace listgrid
