#pragma once

// Makes SIGINT, SIGTERM and SIGHUP first remove the hidden temporaries of the
// files being replaced (see vexa::ReplacingFile), each only while its name
// still names the file made, then end the process as they would have: a
// stopped render leaves nothing beside its output and takes nothing another
// put there. A signal the process was started ignoring (nohup) stays
// ignored.
void removeTemporariesOnStopSignals();
