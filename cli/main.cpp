// vellaro-convert: converts sheets to .BIN images without the window.

#include "ConsoleListener.h"
#include "TLecture.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

const char* const kUsage =
    "Usage: vellaro-convert [--help] [--version] SHEET...\n"
    "Converts each SHEET into a 4096-byte image beside it (SHEET with its extension\n"
    "replaced by .BIN) and writes the trace debug.txt in the current directory.\n"
    "Exit status: 0 when every sheet converted, 1 when any failed, 2 on a usage error.\n";

bool convert(const std::string& sheetPath, bool showProgress)
{
    auto listener =
        std::make_shared<vellaro::cli::ConsoleListener>(sheetPath, stderr, showProgress);
    vellaro::JobSettings settings;
    settings.linePause = {};
    auto* job = new vellaro::TLecture(sheetPath, listener, std::move(settings));
    job->resume();
    job->waitFor();
    delete job;
    return !listener->failed();
}

#ifdef _WIN32
/// The narrow argv holds the names in the ANSI code page, which cannot carry
/// every file name; the core takes UTF-8, so read the wide command line.
std::vector<std::string> utf8Arguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return arguments;
    for (int i = 0; i < count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(size > 0 ? static_cast<std::size_t>(size) : 1u, '\0');
        if (size > 0)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), size, nullptr, nullptr);
        argument.pop_back(); // the terminator
        arguments.push_back(std::move(argument));
    }
    LocalFree(wide);
    return arguments;
}
#endif

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
    const std::vector<std::string> arguments = utf8Arguments();
    argc = static_cast<int>(arguments.size());
    (void)argv;
#else
    const std::vector<std::string> arguments(argv, argv + argc);
#endif
    std::vector<std::string> sheets;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = arguments[static_cast<std::size_t>(i)].c_str();
        if (!optionsEnded && std::strcmp(arg, "--") == 0) {
            optionsEnded = true;
        } else if (!optionsEnded && std::strcmp(arg, "--help") == 0) {
            std::fputs(kUsage, stdout);
            return kAllConverted;
        } else if (!optionsEnded && std::strcmp(arg, "--version") == 0) {
            std::printf("vellaro-convert %s\n", VELLARO_VERSION);
            return kAllConverted;
        } else if (!optionsEnded && arg[0] == '-' && arg[1] != '\0') {
            std::fprintf(stderr, "vellaro-convert: unknown option '%s'\n%s", arg, kUsage);
            return kUsageError;
        } else {
            sheets.emplace_back(arg);
        }
    }
    if (sheets.empty()) {
        std::fputs(kUsage, stderr);
        return kUsageError;
    }

    const bool showProgress = isatty(fileno(stderr)) != 0;
    bool allConverted = true;
    for (const auto& sheet : sheets)
        allConverted = convert(sheet, showProgress) && allConverted;
    return allConverted ? kAllConverted : kSomeFailed;
}
