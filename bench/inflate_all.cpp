// The benchmark's floor for extraction: inflates every member of the given ZIP archives into
// memory on every core (libdeflate, CRC-32 checked) and writes nothing. Reads each archive with one
// read; members are shared out one at a time across the threads over all archives.
// Usage: inflate-all ARCHIVE ... ; prints the members and bytes inflated.

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// One archive member as the central directory describes it. The data pointer refers to bytes
// inside the archive's string and owns nothing, so that string must stay alive and in place while
// members are in use.
struct Member {
  const unsigned char* data;
  std::uint32_t compressed;
  std::uint32_t size;
  std::uint32_t crc;
  std::uint16_t method;
};

// ZIP stores numbers with the low byte first. Putting them together byte by byte works at any
// alignment: the bytes 0x50 0x4b give 0x4b50.
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t U32(const unsigned char* p) {
  // Each byte is widened before its shift, because a top byte of 0x80 or more would not fit a
  // signed int once shifted by 24.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "inflate-all: %s\n", what.c_str());
  std::exit(1);
}

std::string ReadWhole(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) Fail(std::string("cannot open ") + path);
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  // A read may return fewer bytes than asked, so the loop goes on until the size from fstat is
  // reached. Getting 0 earlier means the file has become shorter and counts as a failure.
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got <= 0) Fail(std::string("cannot read ") + path);
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return bytes;
}

// The members listed in the central directory (no ZIP64, no multi-disk: the benchmark's archives).
void ListMembers(const std::string& archive, std::vector<Member>& members) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(archive.data());
  const std::size_t size = archive.size();
  std::size_t end = std::string::npos;
  // The end record takes 22 bytes plus a comment of at most 65535, so it starts at most 65557
  // bytes before the end. The search runs backwards from the last possible place: in an archive of
  // 100 bytes it starts at 78. Under 22 bytes the loop body never runs.
  for (std::size_t at = size >= 22 ? size - 22 : 0; at + 22 <= size && size - at <= 65557; --at) {
    if (U32(bytes + at) == 0x06054b50) {
      end = at;
      break;
    }
    // The offset is unsigned, so stepping below 0 would wrap round.
    if (at == 0) break;
  }
  if (end == std::string::npos) Fail("no end of central directory");
  const std::uint16_t count = U16(bytes + end + 10);
  std::size_t at = U32(bytes + end + 16);
  for (std::uint16_t i = 0; i < count; ++i) {
    if (at + 46 > size || U32(bytes + at) != 0x02014b50) Fail("damaged central directory");
    const std::size_t local = U32(bytes + at + 42);
    if (local + 30 > size || U32(bytes + local) != 0x04034b50) Fail("damaged local header");
    // The name and extra field lengths come from the local header, since its extra field may
    // differ in length from the central one. Sizes and CRC come from the central entry, as a local
    // header may leave them zero.
    const std::size_t data = local + 30 + U16(bytes + local + 26) + U16(bytes + local + 28);
    const Member member{bytes + data, U32(bytes + at + 20), U32(bytes + at + 24), U32(bytes + at + 16),
                        U16(bytes + at + 10)};
    if (data + member.compressed > size) Fail("member beyond the end");
    members.push_back(member);
    at += 46 + U16(bytes + at + 28) + U16(bytes + at + 30) + U16(bytes + at + 32);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Fail("usage: inflate-all ARCHIVE ...");
  std::vector<std::string> archives;
  std::vector<Member> members;
  // Reserving room for all archives keeps the strings from moving as later ones are added, while
  // members already point into them.
  archives.reserve(static_cast<std::size_t>(argc - 1));
  for (int i = 1; i < argc; ++i) {
    archives.push_back(ReadWhole(argv[i]));
    ListMembers(archives.back(), members);
  }
  std::atomic<std::size_t> next{0};
  std::atomic<std::uint64_t> total{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    std::vector<unsigned char> out;
    std::uint64_t bytes = 0;
    // fetch_add gives each index to one thread only, and a thread stops at its first index past
    // the end.
    for (std::size_t i; (i = next.fetch_add(1)) < members.size();) {
      const Member& member = members[i];
      out.resize(member.size);
      if (member.method == 8) {
        // With a null pointer for the actual size, libdeflate reports success only when the output
        // fills the buffer exactly.
        if (libdeflate_deflate_decompress(inflater, member.data, member.compressed, out.data(), out.size(), nullptr) !=
            LIBDEFLATE_SUCCESS)
          failed = true;
      } else if (member.method == 0 && member.compressed == member.size) {
        std::memcpy(out.data(), member.data, member.size);
      } else {
        failed = true;
      }
      if (libdeflate_crc32(0, out.data(), out.size()) != member.crc) failed = true;
      bytes += member.size;
    }
    total += bytes;
    libdeflate_free_decompressor(inflater);
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  // The main thread works too, so 8 cores start 7 threads. If the core count is unknown (0), it
  // does all the work alone.
  for (unsigned i = 1; i < cores; ++i) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
  if (failed) Fail("a member did not inflate to its size and CRC");
  std::printf("%zu members, %llu bytes\n", members.size(), static_cast<unsigned long long>(total.load()));
  return 0;
}
