#pragma once
// Conversion of a raw instrument file (.ZYN) into a file with the data-file extension,
// in the instrument's own layout (version 3: three sample blocks behind a 90-byte header).
// The conversion runs headless; what it asks of the user goes through DiameterPrompt and
// the message-box service.
#include "platform/WinTypes.h"

#include <QSet>
#include <cstdint>

// Bytes an instrument file must hold: 256 bytes of fields, then 3 x 1024 float32 samples.
constexpr std::int64_t kInstrumentFileSize = 256 + 3 * 4096;

// The values shared by the conversions: the pile diameter in mm and the apply-to-all
// flag ("统一") for the whole run, and the output paths the inputs of this conversion have
// taken. The folder command clears the flag and the outputs before each folder.
struct InstrumentConversionState {
    int Diameter = 0;
    int ApplyToAll = 0;
    QSet<CString> Outputs;
};
InstrumentConversionState& ZynConversion();
// What the folder command does before each folder: clears the apply-to-all flag and the
// outputs taken (the confirmed diameter stays for the run).
void BeginFolderConversion();

// Asks the user to confirm the diameter of one file (the dialog CZYNInputDlg).
class DiameterPrompt {
public:
    virtual ~DiameterPrompt() = default;
    // Shows the output path and the diameter taken from the file; on IDOK the shared
    // state holds the confirmed diameter and the apply-to-all flag.
    virtual int Confirm(const CString& outputPath, int diameterMm) = 0;
};

// The output path: the input path without its last five characters, plus ".KDQ" (P01A.ZYN
// gives P01.KDQ). When the cut leaves no name, or gives a path another input of the same
// conversion has taken, the input keeps its whole name without the extension (P01B.ZYN
// after P01A.ZYN gives P01B.KDQ), so that no output overwrites another.
CString InstrumentOutputPath(const CString& inputPath, const QSet<CString>& taken = {});

// True when the output file was written; false when the user declined to overwrite it.
// The output path is InstrumentOutputPath with the outputs of the conversion so far, and
// joins them.
// Raises CFileException fileNotFound when the input cannot be opened, invalidFile when
// it is shorter than kInstrumentFileSize or its date text cannot be read, diskFull when
// the output cannot be written (an existing output is then left as it was).
// Without a prompt the diameter of the file (or the shared one, with apply-to-all) is used.
bool ConvertInstrumentFile(const CString& inputPath, DiameterPrompt* prompt);
