// Build tool: turns the configuration file and the built pages into C++ sources.
//   embed text OUT.cpp SYMBOL FILE      -> const char SYMBOL[] holding FILE's text
//   embed bytes OUT.cpp SYMBOL FILE     -> const unsigned char SYMBOL[] and SYMBOLSize: FILE as it is
//   embed assets OUT.cpp DIR            -> kEmbeddedAssets, every file under DIR, zlib-compressed
//   embed icons OUT.cpp FILE...         -> kWindowIcons, the bytes of each file as they stand
// The output is rewritten only when it changes, so an unchanged front end costs no rebuild.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Binary mode, so every byte comes back unchanged on Windows as well.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// trunc replaces the old contents completely, even when the new text is shorter.
void write_if_changed(const fs::path& path, const std::string& text) {
  if (fs::exists(path) && read_file(path) == text) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Each byte as an unsigned decimal and a comma, with a newline after every 24th; bytes 0x0A 0xFF
// give "10,255,". Five characters a byte covers three digits, a comma and the newlines.
std::string bytes_literal(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 5);
  char buffer[8];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, "%u,", static_cast<unsigned char>(bytes[i]));
    out += buffer;
    if (i % 24 == 23) out += '\n';
  }
  return out;
}

// Picks the content type by extension, matched case-sensitively; an unknown or missing extension
// gives application/octet-stream.
std::string mime_of(const fs::path& path) {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html"},        {".js", "text/javascript"}, {".mjs", "text/javascript"},
      {".css", "text/css"},          {".svg", "image/svg+xml"},  {".png", "image/png"},
      {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"},    {".gif", "image/gif"},
      {".webp", "image/webp"},       {".ico", "image/x-icon"},   {".woff", "font/woff"},
      {".woff2", "font/woff2"},      {".ttf", "font/ttf"},       {".json", "application/json"},
      {".wasm", "application/wasm"}, {".txt", "text/plain"},     {".map", "application/json"},
      {".mp3", "audio/mpeg"},        {".wav", "audio/wav"}};
  auto it = types.find(path.extension().string());
  return it == types.end() ? "application/octet-stream" : it->second;
}

int embed_text(const fs::path& out, const std::string& symbol, const fs::path& file) {
  if (!fs::exists(file)) {
    std::fprintf(stderr, "embed: %s does not exist\n", file.c_str());
    return 1;
  }
  std::string text = read_file(file);
  // Signed bytes: UTF-8 text above 127 is written as its negative char value.
  std::string literal;
  for (std::size_t i = 0; i < text.size(); ++i) {
    literal += std::to_string(static_cast<int>(static_cast<signed char>(text[i]))) + ",";
    if (i % 24 == 23) literal += '\n';
  }
  // The appended 0 makes SYMBOL a NUL-terminated string. The extern declaration gives the const
  // array external linkage, which a const at namespace scope would not otherwise have.
  std::string source = "// Generated at build time.\nnamespace mirel::app {\nextern const char " + symbol +
                       "[];\nconst char " + symbol + "[] = {\n" + literal + "0};\n}\n";
  write_if_changed(out, source);
  return 0;
}

int embed_bytes(const fs::path& out, const std::string& symbol, const fs::path& file) {
  if (!fs::exists(file)) {
    std::fprintf(stderr, "embed: %s does not exist\n", file.c_str());
    return 1;
  }
  std::string bytes = read_file(file);
  std::string literal;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Values run from 0 to 255 and no terminator is added; the length goes out separately as
    // SYMBOLSize.
    literal += std::to_string(static_cast<unsigned>(static_cast<unsigned char>(bytes[i]))) + ",";
    if (i % 24 == 23) literal += '\n';
  }
  std::string source =
      "// Generated at build time.\n#include <cstddef>\nnamespace mirel::app {\nextern const unsigned char " + symbol +
      "[];\nextern const std::size_t " + symbol + "Size;\nconst unsigned char " + symbol + "[] = {\n" + literal +
      "};\nconst std::size_t " + symbol + "Size = " + std::to_string(bytes.size()) + ";\n}\n";
  write_if_changed(out, source);
  return 0;
}

int embed_assets(const fs::path& out, const fs::path& dir) {
  // index.html is taken as the sign that the front end was built; without it nothing is written
  // and the step fails with 1.
  if (!fs::exists(dir / "index.html")) {
    std::fprintf(stderr, "embed: %s has no index.html; build the front end first\n", dir.c_str());
    return 1;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  // Sorted so that asset numbers and table order match on every run, which keeps the output
  // byte-identical and lets write_if_changed leave it alone.
  std::sort(files.begin(), files.end());

  std::string source = "// Generated at build time.\n#include \"app/assets.h\"\nnamespace mirel::app {\nnamespace {\n";
  std::string table;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string bytes = read_file(files[i]);
    // compressBound gives the largest zlib output this size can need; compress2 then sets bound to
    // the real length, and packed is cut to it.
    uLongf bound = compressBound(static_cast<uLong>(bytes.size()));
    std::string packed(bound, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &bound, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK) {
      std::fprintf(stderr, "embed: cannot compress %s\n", files[i].c_str());
      return 1;
    }
    packed.resize(bound);
    // The appended 0 is not counted, because the table records packed.size().
    source += "const unsigned char asset" + std::to_string(i) + "[] = {\n" + bytes_literal(packed) + "0};\n";
    // Relative to DIR with forward slashes on every platform, so DIR/js/app.js becomes js/app.js.
    std::string rel = fs::relative(files[i], dir).generic_string();
    // Each row holds the path, the MIME type, the data, the compressed length and the original
    // length.
    table += "    {\"" + rel + "\", \"" + mime_of(files[i]) + "\", asset" + std::to_string(i) + ", " +
             std::to_string(packed.size()) + ", " + std::to_string(bytes.size()) + "},\n";
  }
  source +=
      "}  // namespace\nextern const EmbeddedAsset kEmbeddedAssets[];\nextern const std::size_t "
      "kEmbeddedAssetCount;\nconst EmbeddedAsset kEmbeddedAssets[] = {\n" +
      table + "};\nconst std::size_t kEmbeddedAssetCount = " + std::to_string(files.size()) + ";\n}\n";
  write_if_changed(out, source);
  return 0;
}

// Icons are stored uncompressed and in argument order, so entry i of kWindowIcons is the i-th file
// given.
int embed_icons(const fs::path& out, const std::vector<std::string>& files) {
  std::string source =
      "// Generated at build time.\n#include \"app/window_icons.h\"\nnamespace mirel::app {\nnamespace {\n";
  std::string table;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // A missing file stops the tool with status 1 before anything is written.
    if (!fs::exists(files[i])) {
      std::fprintf(stderr, "embed: %s does not exist\n", files[i].c_str());
      return 1;
    }
    const std::string bytes = read_file(files[i]);
    source += "const unsigned char icon" + std::to_string(i) + "[] = {\n" + bytes_literal(bytes) + "0};\n";
    table += "    {icon" + std::to_string(i) + ", " + std::to_string(bytes.size()) + "},\n";
  }
  source +=
      "}  // namespace\nextern const WindowIcon kWindowIcons[];\nextern const std::size_t kWindowIconCount;\n"
      "const WindowIcon kWindowIcons[] = {\n" +
      table + "};\nconst std::size_t kWindowIconCount = " + std::to_string(files.size()) + ";\n}\n";
  write_if_changed(out, source);
  return 0;
}

}  // namespace

// Dispatches on the mode and the exact number of arguments, and icons needs at least one file;
// anything else prints the usage and returns 2, apart from the 1 of a failed embed.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "text") return embed_text(args[1], args[2], args[3]);
  if (args.size() == 3 && args[0] == "assets") return embed_assets(args[1], args[2]);
  if (args.size() == 4 && args[0] == "bytes") return embed_bytes(args[1], args[2], args[3]);
  if (args.size() >= 3 && args[0] == "icons")
    return embed_icons(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  std::fprintf(stderr,
               "usage: embed text OUT SYMBOL FILE | embed bytes OUT SYMBOL FILE | embed assets OUT DIR | "
               "embed icons OUT FILE...\n");
  return 2;
}
