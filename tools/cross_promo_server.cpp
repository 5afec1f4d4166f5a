// A promotion server for trying the cross-promotion by hand: serves the fixture manifest (with
// "{base}" in it replaced by this server's address) and its images, and prints every statistics
// record posted to it. Listens on 127.0.0.1 only.
//
//   build/release/tools/cross_promo_server [--port 8765] [--root tests/fixtures/cross_promo]
//   build/release/app/vostamar --cross-promo-manifest http://127.0.0.1:8765/manifest.json
//                              --cross-promo-stats http://127.0.0.1:8765   (one line)
#include <httplib.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Replaces out with the file's raw bytes; binary mode keeps PNG data intact. Returns false only
// when the file cannot be opened, and then out is untouched; an empty file gives true and an empty
// string.
bool ReadFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 8765;
  std::filesystem::path root = "tests/fixtures/cross_promo";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--port" && i + 1 < argc) {
      const std::string v = argv[++i];
      // The whole argument must be a number in range: "80x" stops before its end, and "70000"
      // parses but is over 65535.
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
      if (ec != std::errc() || p != v.data() + v.size() || port <= 0 || port > 65535) {
        std::fprintf(stderr, "cross_promo_server: --port needs 1..65535, got '%s'\n", v.c_str());
        return 2;
      }
    } else if (a == "--root" && i + 1 < argc) {
      root = argv[++i];
    } else {
      std::fprintf(stderr, "usage: cross_promo_server [--port N] [--root DIR]\n");
      return 2;
    }
  }
  std::string manifest;
  if (!ReadFile(root / "manifest.json", manifest)) {
    std::fprintf(stderr, "cross_promo_server: cannot read %s\n",
                 (root / "manifest.json").string().c_str());
    return 1;
  }
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  // Each pass searches from the start again. The loop ends because base itself holds no "{base}";
  // the 6 is that marker's length.
  for (size_t at = manifest.find("{base}"); at != std::string::npos; at = manifest.find("{base}"))
    manifest.replace(at, 6, base);

  httplib::Server server;
  // The handlers hold references to main's locals, which stay alive because listen blocks. The
  // manifest is read once, so editing it needs a restart, while images are read on each request.
  server.Get("/manifest.json", [&manifest](const httplib::Request&, httplib::Response& res) {
    res.set_content(manifest, "application/json");
  });
  // The name takes letters, digits and underscores before ".png", so it has no slash and the path
  // stays directly under root / "images".
  server.Get(R"(/images/([A-Za-z0-9_]+\.png))",
             [&root](const httplib::Request& req, httplib::Response& res) {
               std::string bytes;
               if (!ReadFile(root / "images" / req.matches[1].str(), bytes)) {
                 res.status = 404;
                 return;
               }
               res.set_content(bytes, "image/png");
             });
  server.Post("/api/v1/cross-promo/stats", [](const httplib::Request& req, httplib::Response& res) {
    std::printf("stats: %s\n", req.body.c_str());
    // Flushed at once so that records also show up promptly when stdout is a pipe or a file.
    std::fflush(stdout);
    res.set_content("{}", "application/json");
  });
  std::printf("serving %s on %s\n", root.string().c_str(), base.c_str());
  std::fflush(stdout);
  if (!server.listen("127.0.0.1", port)) {
    std::fprintf(stderr, "cross_promo_server: cannot listen on %s\n", base.c_str());
    return 1;
  }
  return 0;
}
