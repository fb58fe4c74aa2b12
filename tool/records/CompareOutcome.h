// The outcome of comparing a record with the panel's copy of it: the same, different, or not read (the
// panel did not answer, or a cancel came during the read). A record not read is a failure, never a
// difference.
#pragma once

enum class CompareOutcome { Same, Differs, NotRead };
