/*
 * Passes the arguments, default sample and standard streams to IssueLogProgram::run and exits with
 * its result.
 */
#include "Cli/IssueLogProgram.h"

#include <iostream>

int main(int argc, char** argv) {
  return qor::issuelog::IssueLogProgram::run(argc, argv, QOR_ISSUE_LOG_DEFAULT_SAMPLE, std::cout, std::cerr);
}
