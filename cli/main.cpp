// SPDX-License-Identifier: MIT
// vellaro-convert: converts sheets to .BIN images without the window, checks
// sheets before burning, and checks or decodes chips read back.

#include "Commands.h"
#include "ConsoleText.h"
#include "Options.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef _WIN32
#include "Utf16.h"

#include <optional>
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

using vellaro::cli::Options;

#ifdef _WIN32
/// The narrow argv holds the names in the ANSI code page, which cannot carry
/// every file name; the core takes UTF-8, so read the wide command line.
/// nullopt when an argument is not valid UTF-16 (a lone surrogate), which no
/// UTF-8 name can stand for.
std::optional<std::vector<std::string>> utf8Arguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return arguments;
    bool converted = true;
    for (int i = 0; i < count && converted; ++i) {
        std::optional<std::string> argument = vellaro::utf8FromWide(wide[i]);
        converted = argument.has_value();
        if (converted)
            arguments.push_back(std::move(*argument));
    }
    LocalFree(wide);
    if (!converted)
        return std::nullopt;
    return arguments;
}
#endif

#ifndef _WIN32
/// A descriptor 0 to 2 left closed by whoever started us would be taken by
/// the next file opened (a temporary trace, say), and our messages would land
/// in it: each closed one is opened on /dev/null first.
void openMissingStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd) // the lowest free descriptor, so fd itself, or a failure
            std::_Exit(vellaro::cli::kFailure);
    }
}
#endif

/// Memory set aside at start, given back when memory runs out: with nothing
/// left, even the exception that tells it, and the message after it, could not
/// be made, and the run would abort without a word.
char* g_memoryReserve = nullptr;

void releaseMemoryReserve()
{
    std::free(g_memoryReserve);
    g_memoryReserve = nullptr;
    std::set_new_handler(nullptr);
    throw std::bad_alloc();
}

/// False when even the reserve cannot be had: nothing could be done then.
bool setMemoryReserve()
{
    constexpr std::size_t kReserve = 256 * 1024; // above malloc's threshold: given back whole
    // Not new (std::nothrow): it fails by throwing inside, which needs memory too.
    g_memoryReserve = static_cast<char*>(std::malloc(kReserve));
    if (g_memoryReserve == nullptr)
        return false;
    std::set_new_handler(&releaseMemoryReserve);
    return true;
}

/// The last word when the run cannot go on at all; written without allocating.
int endWith(const char* message)
{
    std::fputs(message, stderr);
    std::fflush(stderr);
    return vellaro::cli::kFailure;
}

int run(std::vector<std::string> arguments);

} // namespace

int main(int argc, char** argv)
{
#ifndef _WIN32
    openMissingStandardStreams();
#endif
    if (!setMemoryReserve())
        return endWith("vellaro-convert: mémoire insuffisante\n");
    try {
#ifdef _WIN32
        (void)argc;
        (void)argv;
        return run({});
#else
        return run(std::vector<std::string>(argv, argv + argc));
#endif
    } catch (const std::bad_alloc&) {
        return endWith("vellaro-convert: mémoire insuffisante\n");
    } catch (const std::system_error&) {
        // A thread that cannot start: the system lacks the memory or the room for it.
        return endWith("vellaro-convert: ressources du système insuffisantes pour la conversion\n");
    } catch (...) {
        return endWith("vellaro-convert: erreur inconnue\n");
    }
}

namespace {

int run(std::vector<std::string> arguments)
{
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
    std::optional<std::vector<std::string>> wideArguments = utf8Arguments();
    if (!wideArguments) {
        vellaro::cli::printLine(
            vellaro::cli::consoleLine("un argument n'est pas de l'Unicode valide"));
        return vellaro::cli::kUsageOrInputError;
    }
    arguments = std::move(*wideArguments);
#else
    // A console that goes away (a reader such as "| head" that ends early)
    // fails the writes to it, and never ends the run half-way through its files.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    if (!arguments.empty())
        arguments.erase(arguments.begin()); // the program's name

    namespace cli = vellaro::cli;
    const cli::ParsedOptions parsed = cli::parseOptions(arguments);
    if (!parsed.options) {
        cli::printLine(cli::consoleLine(parsed.error) + "Pour en savoir plus : " + cli::kProgram +
                       " --help\n");
        return cli::kUsageOrInputError;
    }
    const Options& options = *parsed.options;
    if (options.mode == Options::Mode::Convert || options.mode == Options::Mode::Check) {
        // A run's findings reach the console in a few large writes, not one
        // write per line; what is still held goes out at exit.
        static char consoleBuffer[64 * 1024];
        std::setvbuf(stderr, consoleBuffer, _IOFBF, sizeof consoleBuffer);
    }
    const auto printed = [](const std::string& text, const char* what) {
        return cli::writeToStandardOutput(text, what) ? cli::kSuccess : cli::kUsageOrInputError;
    };
    switch (options.mode) {
    case Options::Mode::Help:
        return printed(cli::helpText(), "l'aide");
    case Options::Mode::Version:
        return printed(std::string(cli::kProgram) + " " + VELLARO_VERSION + "\n", "la version");
    case Options::Mode::Check:
        return cli::runCheck(options);
    case Options::Mode::Compare:
        return cli::runCompare(options);
    case Options::Mode::Decode:
        return cli::runDecode(options);
    case Options::Mode::FromVcd:
        return cli::runFromVcd(options);
    case Options::Mode::Generate:
        return cli::runGenerate(options);
    case Options::Mode::Convert:
        break;
    }
    return cli::runConversions(options);
}

} // namespace
