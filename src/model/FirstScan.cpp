/*
 * Decides from the model's phase, and from its record list only while a scan is running.
 */
#include "model/FirstScan.h"

#include "model/QuillmossModel.h"

namespace quillmoss {

bool showsFirstScan(const QuillmossModel &model)
{
    switch (model.phase()) {
    case QuillmossModel::Phase::firstScan:
        return true;
    case QuillmossModel::Phase::scanning:
        return model.records().isEmpty();
    case QuillmossModel::Phase::ready:
    case QuillmossModel::Phase::allClear:
        return false;
    }
    // Reached only with a value outside the enumeration.
    return false;
}

} // namespace quillmoss
