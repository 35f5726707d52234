#pragma once
// What kdq-wavelet prints: the V1 curve of one record of a pile data file after the
// wavelet de-noising the program's tool would apply, as JSON {"n": .., "V1": [..]}, with
// floats of nine significant digits in the C locale.
#include <QByteArray>
#include <QStringList>

namespace KdqWavelet {
// args = FILE INDEX BANK LEVELS MODE (BANK db6, mayer or morlet; LEVELS 1 to 4; MODE
// soft, hard or clear). Returns the exit status: 0, 1 when the file does not load, 2 for
// wrong arguments; the JSON goes to out, the reason to err.
int Run(const QStringList& args, QByteArray& out, QByteArray& err);
}  // namespace KdqWavelet
