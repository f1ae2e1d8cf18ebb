/*
 * Converts between image files and plain 0xRRGGBB pixels through GDI+. ReadPicture and
 * WritePicture each open a session of their own and give up when it does not start. Cropped works
 * on the pixels alone and needs none.
 */
#include "PictureFile.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include <windows.h>

#include <gdiplus.h>

namespace {

// GDI+ is started for one reading and shut down after it.
class GdiplusSession {
public:
    GdiplusSession()
    {
        const Gdiplus::GdiplusStartupInput input;
        m_started = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession()
    {
        // The token is valid only after a successful start.
        if (m_started)
            Gdiplus::GdiplusShutdown(m_token);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

    bool Started() const { return m_started; }

private:
    ULONG_PTR m_token = 0;
    bool m_started = false;
};

// The class id of GDI+'s PNG encoder.
std::optional<CLSID> PngEncoder()
{
    UINT count = 0;
    UINT bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
        return std::nullopt;
    // The encoders' strings lie in the same block behind the array, so `bytes` is more than
    // `count` structures take and the storage is raw bytes.
    const auto storage = std::make_unique<std::uint8_t[]>(bytes);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(storage.get());
    if (Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok)
        return std::nullopt;
    const auto png = std::find_if(encoders, encoders + count, [](const Gdiplus::ImageCodecInfo& encoder) {
        return std::wstring_view(encoder.MimeType) == L"image/png";
    });
    if (png == encoders + count)
        return std::nullopt;
    // The class id is copied out here, before the storage that holds it is freed.
    return png->Clsid;
}

} // namespace

std::optional<Picture> ReadPicture(const std::filesystem::path& file)
{
    // Declared before the bitmap, so destroyed after it: GDI+ objects must be gone before the
    // shutdown.
    const GdiplusSession session;
    if (!session.Started())
        return std::nullopt;
    Gdiplus::Bitmap bitmap(file.wstring().c_str());
    if (bitmap.GetLastStatus() != Gdiplus::Ok)
        return std::nullopt;
    Picture picture;
    picture.width = static_cast<int>(bitmap.GetWidth());
    picture.height = static_cast<int>(bitmap.GetHeight());
    const Gdiplus::Rect whole(0, 0, picture.width, picture.height);
    Gdiplus::BitmapData data{};
    // GDI+ converts to the format asked for, so the loop below reads four bytes a pixel whatever
    // the file holds.
    if (bitmap.LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat32bppRGB, &data) != Gdiplus::Ok)
        return std::nullopt;
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        // Rows are found by the stride, which may include padding and is negative for a bottom-up
        // image; hence the signed arithmetic.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(data.Scan0) +
                                                                 static_cast<std::ptrdiff_t>(y) * data.Stride);
        for (int x = 0; x < picture.width; ++x)
            picture.pixels.push_back(row[x] & 0xFFFFFFu);
    }
    bitmap.UnlockBits(&data);
    return picture;
}

Picture Cropped(const Picture& picture, int left, int top, int width, int height)
{
    // The far edges are taken before left and top are clamped, or the part would shift instead of
    // shrink: left -5 and width 20 end at 15 and leave 15 columns, not 20.
    const int right = std::min(left + width, picture.width);
    const int bottom = std::min(top + height, picture.height);
    left = std::max(left, 0);
    top = std::max(top, 0);
    Picture part;
    // A part wholly outside the picture gets a size of 0 instead of a negative one, and the loops
    // below add nothing.
    part.width = std::max(right - left, 0);
    part.height = std::max(bottom - top, 0);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            part.pixels.push_back(picture.At(x, y));
    return part;
}

bool WritePicture(const Picture& picture, const std::filesystem::path& file)
{
    const GdiplusSession session;
    if (!session.Started() || picture.pixels.empty())
        return false;
    const auto png = PngEncoder();
    if (!png)
        return false;
    // 0xRRGGBB in memory is the blue, green, red, unused bytes of GDI+'s
    // 32-bit RGB format.
    std::vector<std::uint32_t> pixels = picture.pixels;
    // The bitmap draws on this buffer without copying it, so `pixels` has to outlive it.
    Gdiplus::Bitmap bitmap(picture.width, picture.height, picture.width * 4, PixelFormat32bppRGB,
                           reinterpret_cast<BYTE*>(pixels.data()));
    return bitmap.GetLastStatus() == Gdiplus::Ok && bitmap.Save(file.wstring().c_str(), &*png, nullptr) == Gdiplus::Ok;
}
