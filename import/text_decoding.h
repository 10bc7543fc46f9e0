#pragma once
// Text files as Chinese editors save them: UTF-8 (with or without a byte-order mark), UTF-16,
// and GB18030/GBK, the default of a Chinese Windows.

#include <QByteArray>
#include <QString>

#include <optional>

namespace qiming
{

struct DecodedText {
    QString text;
    QString encoding; // "UTF-8", "UTF-16LE", "GB18030", …
};

// nullopt when the bytes are in no encoding that can be read.
std::optional<DecodedText> decodeText(const QByteArray& bytes);

} // namespace qiming
