#include "ConsoleListener.h"

namespace vellaro::cli {

ConsoleListener::ConsoleListener(std::string sheetPath, std::FILE* out, bool showProgress)
    : m_sheetPath(std::move(sheetPath)), m_out(out), m_showProgress(showProgress)
{
}

void ConsoleListener::setProgressRange(std::int64_t minimum, std::int64_t maximum)
{
    m_position = minimum;
    m_maximum = maximum;
    drawProgress();
}

void ConsoleListener::stepProgress()
{
    ++m_position;
    drawProgress();
}

void ConsoleListener::resetProgress()
{
    if (m_lineOpen) {
        std::fputc('\n', m_out);
        m_lineOpen = false;
    }
}

void ConsoleListener::showError(const std::string& message, const std::string&)
{
    m_failed = true;
    resetProgress();
    std::fprintf(m_out, "vellaro-convert: %s\n", message.c_str());
    std::fflush(m_out);
}

void ConsoleListener::drawProgress()
{
    if (!m_showProgress)
        return;
    std::fprintf(m_out, "\r%s: %lld/%lld", m_sheetPath.c_str(), static_cast<long long>(m_position),
                 static_cast<long long>(m_maximum));
    std::fflush(m_out);
    m_lineOpen = true;
}

} // namespace vellaro::cli
