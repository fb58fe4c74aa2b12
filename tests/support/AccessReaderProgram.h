// Tests run from their own folder, not the program folder: the Access file reader is pointed at the
// reader program of the build before any test runs.
#pragma once

#include "AccessFileReader.h"

inline const bool kAccessReaderProgramSet = [] {
    AccessFileReader::SetProgram(QStringLiteral(QEL_BUILT_PROGRAM_DIR "/qel-mdbread"));
    return true;
}();
