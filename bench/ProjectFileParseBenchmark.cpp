// The project-file loader against the JSON library's document parse of the same file, in one
// run: a generated project (or the file given) is parsed alternately by both, and the medians and
// their ratio are printed. Peak memory of each alone: run with --only stream or --only dom under
// /usr/bin/time -v.
//
//   qor_bench_project_file [--issues N] [--runs R] [--file PATH] [--only stream|dom]

#include "Generator/ProjectGenerator.h"
#include "ProjectFile/ProjectFileLoader.h"

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

double secondsOf(auto&& work) {
  auto const start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The document parse as a program that has the text in memory does it: the file is read first
// (not timed), then parsed.
double domParse(std::filesystem::path const& file, std::size_t& issues) {
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream buffer;
  buffer << stream.rdbuf();
  std::string const text = std::move(buffer).str();
  double seconds = 0;
  {
    nlohmann::json document;
    seconds = secondsOf([&] { document = nlohmann::json::parse(text); });
    issues = document["issues"].size();
  }
  return seconds;
}

// The loader as the program calls it: from the file, read in chunks.
double streamParse(std::filesystem::path const& file, std::size_t& issues) {
  double seconds = 0;
  {
    qor::issuelog::ProjectFile project;
    seconds = secondsOf([&] { project = qor::issuelog::loadProjectFile(file); });
    issues = project.issues.size();
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t issueCount = 100000;
  int runs = 5;
  std::string only;
  std::filesystem::path file;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string const option = argv[i];
    if (option == "--issues") {
      issueCount = std::stoul(argv[i + 1]);
    } else if (option == "--runs") {
      runs = std::max(1, std::stoi(argv[i + 1]));
    } else if (option == "--file") {
      file = argv[i + 1];
    } else if (option == "--only") {
      only = argv[i + 1];
    } else {
      std::cerr
          << "usage: qor_bench_project_file [--issues N] [--runs R] [--file PATH] [--only stream|dom]\n";
      return 2;
    }
  }
  bool const generated = file.empty();
  if (generated) {
    file = std::filesystem::temp_directory_path() /
           ("qor-bench-project-" + std::to_string(::getpid()) + "-" + std::to_string(issueCount) + ".json");
    std::ofstream out(file, std::ios::binary);
    qor::issuelog::GeneratorOptions options;
    options.issues = issueCount;
    qor::issuelog::writeGeneratedProject(out, options);
  }
  std::uintmax_t const bytes = std::filesystem::file_size(file);
  std::vector<double> dom;
  std::vector<double> stream;
  std::size_t domIssues = 0;
  std::size_t streamIssues = 0;
  int status = 0;
  try {
    for (int run = 0; run < runs; ++run) {
      if (only != "dom") {
        stream.push_back(streamParse(file, streamIssues));
      }
      if (only != "stream") {
        dom.push_back(domParse(file, domIssues));
      }
    }
  } catch (std::exception const& error) {
    std::cerr << error.what() << "\n";
    status = 1;
  }
  if (generated) {
    std::filesystem::remove(file);
  }
  if (status != 0) {
    return status;
  }
  std::printf("file: %.1f MB, %zu issues, %d runs\n", static_cast<double>(bytes) / 1e6,
              std::max(domIssues, streamIssues), runs);
  if (!stream.empty()) {
    std::printf("loader (stream, from the file): %.3f s median, %.0f MB/s\n", median(stream),
                static_cast<double>(bytes) / 1e6 / median(stream));
  }
  if (!dom.empty()) {
    std::printf("document parse (from memory):   %.3f s median\n", median(dom));
  }
  if (!stream.empty() && !dom.empty()) {
    std::printf("ratio loader / document parse:  %.2f\n", median(stream) / median(dom));
  }
  return 0;
}
