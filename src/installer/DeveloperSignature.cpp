/*
 * Tells whether an app bundle has a developer team or Apple's own signature, doing all the reading
 * in one closure off the main thread.
 */
#include "installer/DeveloperSignature.h"

#include "core/Async.h"
#include "platform/CodeRequirement.h"
#include "platform/SigningFacts.h"
#include "platform/StaticCode.h"

namespace quillmoss::DeveloperSignature {

QCoro::Task<bool> isPresent(QUrl bundle)
{
    auto check = [bundle] {
        // A team is enough; the files themselves are checked elsewhere.
        if (SigningFacts::teamIdentifier(bundle))
            return true;
        // Reached only without a team. Code that cannot be opened or a requirement that does not
        // parse gives false.
        const auto code = StaticCode::create(bundle.toLocalFile());
        const auto requirement = CodeRequirement::parse(QStringLiteral("anchor apple"));
        return code && requirement
               && code->checkValidity(CodeSignFlags::doNotValidateResources, &*requirement) == CodeSignStatus::valid;
    };
    co_return co_await runOffMain(std::move(check));
}

} // namespace quillmoss::DeveloperSignature
