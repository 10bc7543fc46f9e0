#pragma once
// Turns a source text body into what the bank stores: rich text (RTF, as a publisher's bank
// holds its stems, explanations and articles) or plain text for bodies marked plain.
// Markup: one paragraph per line, **bold**, ==red==.

#include "model.h"

#include <QVariant>

namespace qiming::bankbuild
{

// Empty when the markup is sound, else what is wrong with it.
QString markupProblem(const Body& body);

QString toPlainText(const Body& body);
QString toHtml(const Body& body);

// The stored value: RTF bytes (a blob) for rich bodies, the plain text for plain ones,
// an invalid QVariant (NULL) for an empty body.
QVariant storedText(const Body& body);

} // namespace qiming::bankbuild
