#pragma once

#include <iosfwd>

#include "doctor/doctor.h"
#include "doctor/doctor_options.h"

namespace mirel::doctor {

// The record command: runs the app's own capture threads for the chosen sources, writes each
// channel to a WAV file, prints each second's levels and every device event as it happens,
// then a summary. Returns the exit status.
int record(const DoctorBackend& backend, const Options& options, std::ostream& out, std::ostream& err);

}  // namespace mirel::doctor
