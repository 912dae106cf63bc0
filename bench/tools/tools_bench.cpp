// The stream copy between two disk files, and writing a value of a
// container through the Bento storage in its 32 KB pieces.
#include <benchmark/benchmark.h>

#include "tls.h"

#include <bento/cm.h>
#include <win/dos.h>

#include "memstream.h"

#include <vector>

namespace {

// Answers only the request for routines. The ids form a list ended by 0, and the slot of the same
// index in out is set to null for each: ids 5, 9, 0 clear out[0] and out[1]. The caller must
// supply as many slots as ids. Other requests get 0.
int32_t Host(void*, int16_t request, intptr_t a, intptr_t b) {
  if (request != kObtkRequestRoutines) return 0;
  auto* ids = reinterpret_cast<const uint16_t*>(a);
  auto* out = reinterpret_cast<void**>(b);
  for (size_t k = 0; ids[k] != 0; ++k) out[k] = nullptr;
  return 1;
}

void BM_StreamCopy(benchmark::State& state) {
  OBTKSESSION s = OBTKREALCREATESESSION(&Host, "Bench", "vlxw.tbl", 0);
  auto bytes = static_cast<uint32_t>(state.range(0));
  std::vector<char> data(bytes, 'q');
  ObtkDiskFile from(s, "W:\\TLSBENCH.SRC", false);
  from.Open(kObtkOpenWrite);
  from.Write(data.data(), bytes);
  // The source is complete and closed before the copies start, so the loop reads a finished file.
  from.Close();
  ObtkDiskFile to(s, "W:\\TLSBENCH.DST", false);
  for (auto _ : state) ObtkStreamCopy(s, &from, &to);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
  from.Delete();
  to.Delete();
  OBTKREALDESTROYSESSION(s);
}
BENCHMARK(BM_StreamCopy)->Arg(30000)->Arg(1 << 20);

void BM_BentoWrite32K(benchmark::State& state) {
  OBTKSESSION s = OBTKREALCREATESESSION(&Host, "Bench", "vlxw.tbl", 0);
  ObtkBindBento(s);
  CMSession bento = bentotest::StartSession();
  std::vector<char> piece(32768, 'b');
  for (auto _ : state) {
    state.PauseTiming();
    // Each round writes into a new container, so the value always starts empty and grows to the
    // same 32 * 32768 = 1,048,576 bytes.
    bentotest::MemStream stream;
    CMContainer c = _CMOPENNEWCONTAINER(bento, &stream, "VW3", 0, 1, 0, 0);
    CMObject o = CMNEWOBJECT(c);
    CMValue v = _CMNEWVALUE(o, CMREGISTERPROPERTY(c, "Tarso:TOOLS:Data"),
                            CMREGISTERTYPE(c, "Tarso:TOOLS:ByteStream"), 1);
    state.ResumeTiming();
    {
      // The inner block ends the stream's life before the container is closed, and puts its
      // destructor inside the timed part.
      ObtkBentoStream st(s, v);
      for (int k = 0; k < 32; ++k) st.Write(piece.data(), static_cast<uint32_t>(piece.size()));
    }
    state.PauseTiming();
    // The container is closed while the memory stream under it still exists, as that is destroyed
    // only at the end of the round.
    CMCLOSECONTAINER(c);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 32 * 32768);
  CMENDSESSION(bento, 0);
  OBTKREALDESTROYSESSION(s);
}
BENCHMARK(BM_BentoWrite32K);

}  // namespace
