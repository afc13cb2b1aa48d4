#pragma once

#include "core/constant/localization/locale_id.h"
#include "localized_messages.h"

#include <QList>
#include <QLocale>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// The localization object: a getter for each text key and a method for each key with arguments
/// or a choice (see LocalizedMessages). Every instance answers the same texts, those of the current
/// locale name. C++ code uses `S::current()`; QML imports Tolvex.Core.Localization and binds
/// `S.someKey`, or `S.of.someMethod(...)` so that the binding follows locale changes too.
class S : public LocalizedMessages
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// This object; reading it makes a binding that calls a method follow locale changes.
    Q_PROPERTY(S *of READ of NOTIFY changed)

public:
    /// The instance made by the last `load`; none before the first load. Instances live for the
    /// rest of the run, so a kept pointer stays valid.
    static S *current();

    /// Registers the catalogue of `locale`, makes its canonical name the current locale name and
    /// answers a new instance, which becomes `current`. Completes at once.
    static S *load(const LocaleId &locale);
    static S *load(const QLocale &locale);

    /// The QML singleton of `engine`, owned by it.
    static S *create(QQmlEngine *engine, QJSEngine *scriptEngine);

    S *of() { return this; }

private:
    using LocalizedMessages::LocalizedMessages;
};

/// Hands `S` to the window's localization: its locales and their loading.
class AppLocalizationDelegate
{
public:
    /// US English (en, US), Turkish (tr, no country), Simplified Chinese (zh, CN), in this order.
    QList<LocaleId> supportedLocales() const;
    S *load(const LocaleId &locale) const { return S::load(locale); }
};
