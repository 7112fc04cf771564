#include "DroppedFile.h"

namespace vellaro::win32 {
namespace {

/// DragFinish on every way out, a failed allocation included.
class DropRelease {
public:
    explicit DropRelease(HDROP drop) : m_drop(drop) {}
    DropRelease(const DropRelease&) = delete;
    DropRelease& operator=(const DropRelease&) = delete;
    ~DropRelease() { ::DragFinish(m_drop); }

private:
    HDROP m_drop;
};

} // namespace

std::optional<std::wstring> takeSingleDroppedFile(HDROP drop)
{
    DropRelease release(drop);
    if (::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) != 1)
        return std::nullopt;
    const UINT length = ::DragQueryFileW(drop, 0, nullptr, 0);
    if (length == 0)
        return std::nullopt;
    std::wstring path(length + 1, L'\0');
    if (::DragQueryFileW(drop, 0, path.data(), length + 1) != length)
        return std::nullopt;
    path.resize(length);
    return path;
}

} // namespace vellaro::win32
