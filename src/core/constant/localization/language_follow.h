#pragma once

#include "core/constant/localization/generated/l10n.h"

#include <QObject>

namespace tolvex::l10n {

/// Runs reword in context's thread whenever the operator switches the language, for as long as
/// context lives. Every localization object announces the switch, so the one current now serves
/// for the whole run; before any language is loaded (tests of a view alone) there is nothing to
/// follow.
template<class F>
void followLanguage(QObject *context, F reword)
{
    if (const S *current = S::current())
        QObject::connect(current, &LocalizedMessages::changed, context, std::move(reword));
}

} // namespace tolvex::l10n
