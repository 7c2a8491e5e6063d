#pragma once

#include <cstddef>
#include <cstdint>

// Entry points shared by the libFuzzer targets and the regression test that replays the inputs
// they found. Both abort when a parser breaks one of its promises.

// The reply readers of the PC: byte by byte as the TCP client reads, in chunks as a server
// connection reads, a reply behind noise or one stray start byte, and the reply split of the
// command routines.
void FuzzFrameParsers(const std::uint8_t* data, std::size_t size);

// The client-mode server over loopback: the first byte picks 1 to 4 connections, the rest is
// shared out among them; every connection sends its part and closes. Afterwards no connection
// may be listed and no connection thread may run.
void FuzzPeerServer(const std::uint8_t* data, std::size_t size);
