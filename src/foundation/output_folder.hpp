#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

namespace lumpwright::foundation {

// A folder that files are written into, held open, so that every file lands in
// it however its path changes meanwhile. Nothing is written through a symbolic
// link: a subfolder that is one is refused, and a file is created under a free
// name, or else written new and then renamed over whatever stands under its
// name (a link, another file), so that no link or second name planted there
// leads the bytes out of the folder.
class OutputFolder {
 public:
  OutputFolder() = default;
  OutputFolder(OutputFolder&& other) noexcept;
  OutputFolder& operator=(OutputFolder&& other) noexcept;
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;
  ~OutputFolder();

  // Opens the folder at `path`, creating it first when it is missing. Returns
  // an empty text, or the line that says why it cannot.
  std::string open(const std::string& path);
  // Opens the subfolder `name` of `parent` in the same way, refusing a
  // subfolder that is a symbolic link.
  std::string openInside(const OutputFolder& parent, const std::string& name);

  const std::string& path() const { return path_; }

  // Writes `bytes` as the file `name` of the folder, replacing what was there.
  // Returns an empty text, or the line that says why it cannot; then no cut
  // file is left under the name (a full disk, the file size limit once SIGXFSZ
  // is ignored): a new file is removed, and what stood there stays. Safe to
  // call from several threads at once.
  std::string writeFile(const std::string& name, std::span<const std::uint8_t> bytes) const;

  // A file of the folder written block by block as it is made: `name` is
  // created new (a name taken already is refused). Each write appends and
  // returns the line that says why it cannot, or an empty text.
  class Stream {
   public:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream();
    std::string write(std::span<const std::uint8_t> bytes);
    // Closes the file; the line that says why that failed, or an empty text.
    std::string close();

   private:
    friend class OutputFolder;
    int descriptor_ = -1;
    std::string path_;
  };
  // Opens `stream` on the new file `name`; the line that says why it cannot.
  std::string create(const std::string& name, Stream& stream) const;

 private:
  std::string openAt(int parent, const std::string& name, const std::string& path, bool followLink);

  int descriptor_ = -1;
  std::string path_;
  // Numbers the temporary files, which are made with O_EXCL so as never to reuse one.
  mutable std::atomic<std::uint64_t> nextTemporary_{0};
};

}  // namespace lumpwright::foundation
