// Running out of memory ends the process at once with one line on standard error, instead of
// unwinding through code that cannot recover (and through GTK callbacks that must not see
// exceptions). Replaces the global allocation functions for the whole program.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

[[noreturn]] void allocation_failed(std::size_t n) noexcept {
  char line[96];
  const int len = std::snprintf(line, sizeof line, "memory allocation of %zu bytes failed\n", n);
  if (len > 0) (void)!::write(2, line, static_cast<std::size_t>(len));
  std::abort();
}

void* allocate(std::size_t n) noexcept {
  if (n == 0) n = 1;
  void* p = std::malloc(n);
  if (!p) allocation_failed(n);
  return p;
}

void* allocate_aligned(std::size_t n, std::size_t align) noexcept {
  if (n == 0) n = 1;
  const std::size_t rounded = (n + align - 1) / align * align;
  void* p = rounded < n ? nullptr : std::aligned_alloc(align, rounded);
  if (!p) allocation_failed(n);
  return p;
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return allocate_aligned(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate_aligned(n, static_cast<std::size_t>(a)); }
