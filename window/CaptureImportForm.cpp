// SPDX-License-Identifier: MIT
#include "CaptureImportForm.h"

#include "OperationForms.h"
#include "StepTimeField.h"
#include "VcdWriter.h"
#include "platform/FileIO.h"

#include <memory>

namespace vellaro {

// Fills the fields of the capture import dialog and turns them back into settings. captureForm
// opens and inspects the capture, then returns either a form holding its defaults or an error
// text. captureFormSettings trims the typed fields, parses the two times and passes the mapping on
// as text. Times are shown with a decimal comma, which becomes a decimal point again before
// parsing.
CaptureFormResult captureForm(const std::string& path, const WorkProgress& progress)
{
    CaptureFormResult result;
    const std::unique_ptr<ByteSource> source = openSheetFile(path);
    if (!source) {
        result.error = "Impossible d'ouvrir la capture " + path;
        return result;
    }
    const CaptureOverview overview = inspectCapture(*source, readingOf(*source, progress));
    if (!overview.readable) {
        // The line number is added only when above 0, as in "a.vcd:12 : message".
        result.error = path +
                       (overview.error.line > 0 ? ":" + std::to_string(overview.error.line) : "") +
                       " : " + overview.error.message;
        return result;
    }
    CaptureForm form;
    form.path = path;
    form.signalNames = overview.signalNames;
    form.defaultMapping = overview.mapping == CaptureMapping::ByName
                              ? "Vide : chaque signal à sa ligne, par son nom (page0.d0 …)."
                              : "Vide : les signaux remplissent d0 à d6 de la page 0, puis de la "
                                "page 1, … dans l'ordre de leur déclaration.";
    // A capture without a step time leaves the field empty, whereas a missing start is shown as 0.
    if (overview.stepTime)
        form.stepTime = withDecimalComma(formatDuration(*overview.stepTime));
    form.start = withDecimalComma(formatDuration(overview.start.value_or(0)));
    result.form = std::move(form);
    return result;
}

CaptureFormSettings captureFormSettings(const CaptureForm& typed)
{
    // The fields as typed, without the white space around them, whatever toolkit took them.
    CaptureForm form = typed;
    // Trimming comes before the empty tests below, so a field holding only spaces counts as empty.
    for (std::string* field : {&form.stepTime, &form.start, &form.map})
        *field = trimmedField(*field);
    CaptureFormSettings result;
    CaptureSettings settings;
    if (!form.stepTime.empty()) {
        const std::optional<StepTime> stepTime = parseStepTime(withDecimalPoint(form.stepTime));
        // The first unreadable field ends the call, step time before start; settings then stays
        // empty and only error is filled.
        if (!stepTime) {
            result.error = std::string(capturetexts::kStepTime) + " « " + form.stepTime +
                           " » n'est pas une durée comme 250 ns, 1 µs ou 2,5 ms (s, ms, µs, ns, "
                           "ps, fs).";
            return result;
        }
        settings.stepTime = stepTime->femtoseconds;
    }
    if (!form.start.empty()) {
        settings.start = parseStartTime(withDecimalPoint(form.start));
        if (!settings.start) {
            result.error = std::string(capturetexts::kStart) + " « " + form.start +
                           " » n'est pas un instant comme 0, 20 µs ou 1,5 ms (s, ms, µs, ns, "
                           "ps, fs).";
            return result;
        }
    }
    // An empty mapping is passed on as it is and stands for the default one.
    settings.map = form.map;
    result.settings = std::move(settings);
    return result;
}

} // namespace vellaro
