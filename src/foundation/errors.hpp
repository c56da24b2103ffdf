#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "foundation/string.hpp"

// The errors that end a command. Each travels to main, which reports it with
// its own message and exit status; they are declared here together, so that
// this one list says everything that can reach it.
namespace lumpwright::foundation {

// An error of the WAD file at a path, which its message names.
class FileError : public std::exception {
 public:
  explicit FileError(String path) : path_(std::move(path)) {}
  const String& path() const { return path_; }

 private:
  String path_;
};

// The WAD file opens neither under its name nor with ".wad" appended (or is a
// directory or a device).
class OpenFailed : public FileError {
 public:
  using FileError::FileError;
  const char* what() const noexcept override { return "cannot open the WAD file"; }
};

// A reading that needs a whole lump, REJECT's, finds fewer bytes than the
// lump's length.
class ReadFailed : public FileError {
 public:
  using FileError::FileError;
  const char* what() const noexcept override { return "cannot read the WAD file"; }
};

// Standard output cannot be written.
class WriteFailed : public std::exception {
 public:
  const char* what() const noexcept override { return "error writing standard output"; }
};

// A PNAMES lump's stored count disagrees with its length, found before
// anything of the lump is written.
class PatchCountMismatch : public std::exception {
 public:
  const char* what() const noexcept override { return "the PNAMES count disagrees with its length"; }
};

// The word after the file name is neither a level nor a name that anything can
// select; nothing of the dump was written.
class UnknownSelection : public std::exception {
 public:
  explicit UnknownSelection(String name) : name_(std::move(name)) {}
  const String& name() const { return name_; }
  const char* what() const noexcept override { return "unknown command"; }

 private:
  String name_;
};

// --png or --png-all refuses the image or the folder asked for, in one line.
class ImageRefused : public std::exception {
 public:
  explicit ImageRefused(std::string why) : message(std::move(why)) {}
  const char* what() const noexcept override { return message.c_str(); }

  std::string message;
};

// A source text that cannot be built: the line it was found on (from 1; 0 for
// the text as a whole) and what is wrong there.
class SourceError : public std::exception {
 public:
  SourceError(std::uint64_t where, std::string why) : line(where), message(std::move(why)) {}
  const char* what() const noexcept override { return message.c_str(); }

  std::uint64_t line;
  std::string message;
};

// A file of a folder that is built (--build DIR) cannot be read or is no
// lump: its path and what is wrong with it.
class FolderFileError : public std::exception {
 public:
  FolderFileError(std::string file, std::string why) : path(std::move(file)), message(std::move(why)) {}
  const char* what() const noexcept override { return message.c_str(); }

  std::string path;
  std::string message;
};

// The output file of a build cannot be written, and why.
class OutputFileError : public std::exception {
 public:
  explicit OutputFileError(std::string why) : message(std::move(why)) {}
  const char* what() const noexcept override { return message.c_str(); }

  std::string message;
};

}  // namespace lumpwright::foundation
