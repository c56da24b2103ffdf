// Writes the bash completion script: the template with @WORDS@ replaced by the
// words the program accepts after the file name, the three levels and every
// catalogued name once, in lower case and in catalogue order.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.hpp"

namespace {

std::vector<std::string> acceptedWords() {
  std::vector<std::string> words = {"brief", "med", "full"};
  std::set<std::string_view> seen;
  for (const auto& row : lumpwright::catalogue::catalogueRows()) {
    if (!seen.insert(row.name).second) continue;
    std::string word(row.name);
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    words.push_back(word);
  }
  return words;
}

// The words separated by blanks, in lines of at most about 100 characters.
std::string wrappedWords(const std::vector<std::string>& words) {
  std::string text;
  std::size_t lineLength = 0;
  for (const auto& word : words) {
    if (lineLength > 0 && lineLength + 1 + word.size() > 100) {
      text += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      text += ' ';
      ++lineLength;
    }
    text += word;
    lineLength += word.size();
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_completion TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream input(argv[1]);
  const std::string templateText((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  constexpr std::string_view placeholder = "@WORDS@";
  const std::size_t place = templateText.find(placeholder);
  if (!input || place == std::string::npos) {
    std::cerr << "make_completion: cannot read " << argv[1] << " or it has no " << placeholder << "\n";
    return 1;
  }
  std::string script = templateText;
  script.replace(place, placeholder.size(), wrappedWords(acceptedWords()));
  std::ofstream output(argv[2]);
  output << script;
  return output ? 0 : 1;
}
