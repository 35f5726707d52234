#pragma once
// Conversion of a raw instrument file (.ZYN) into a file with the data-file extension,
// in the instrument's own layout (version 3: three sample blocks behind a 90-byte header).
// The conversion runs headless; what it asks of the user goes through DiameterPrompt and
// the message-box service.
#include "platform/WinTypes.h"

#include <cstdint>

// Bytes an instrument file must hold: 256 bytes of fields, then 3 x 1024 float32 samples.
constexpr std::int64_t kInstrumentFileSize = 256 + 3 * 4096;

// The two values that live for the whole run and are shared by every conversion: the
// pile diameter in mm and the apply-to-all flag ("统一"). The folder command clears the
// flag before each folder.
struct InstrumentConversionState {
    int Diameter = 0;
    int ApplyToAll = 0;
};
InstrumentConversionState& ZynConversion();

// Asks the user to confirm the diameter of one file (the dialog CZYNInputDlg).
class DiameterPrompt {
public:
    virtual ~DiameterPrompt() = default;
    // Shows the output path and the diameter taken from the file; on IDOK the shared
    // state holds the confirmed diameter and the apply-to-all flag.
    virtual int Confirm(const CString& outputPath, int diameterMm) = 0;
};

// The output path: the input's folder and file name without its extension, plus ".KDQ".
CString InstrumentOutputPath(const CString& inputPath);

// True when the output file was written; false when the user declined to overwrite it.
// Raises CFileException fileNotFound when the input cannot be opened, invalidFile when
// it is shorter than kInstrumentFileSize or its date text cannot be read, diskFull when
// the output cannot be written (an existing output is then left as it was).
// Without a prompt the diameter of the file (or the shared one, with apply-to-all) is used.
bool ConvertInstrumentFile(const CString& inputPath, DiameterPrompt* prompt);
