// dexcore: test switches of the host.
#pragma once

namespace brv::ie {
class DexPolyLine;
}

namespace dexcore::testing {

// Lowers DexData::stopProcess_ and arms it to go up after `polls` polls:
// those polls answer false, every later one true (0: the very next poll sees
// it raised). The flag stays up until it is lowered again.
void raise_stop_after_polls(unsigned long polls);
// Lowers the flag and disarms the switch.
void reset_stop();
// Polls of the flag since the process started.
unsigned long stop_polls();

// The stations a line has room for without growing.
int station_room(const brv::ie::DexPolyLine& line);

} // namespace dexcore::testing
