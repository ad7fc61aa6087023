// The Qt application every test of this binary runs in: offscreen, so the tests need no display,
// and with Qt's warnings of the model tester turned into failures of the running test.

#include <QApplication>
#include <QLoggingCategory>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace {

void failOnModelTesterWarnings(QtMsgType type, QMessageLogContext const& context, QString const& message) {
  QString const category = context.category != nullptr ? QString::fromLatin1(context.category) : QString();
  if (category.startsWith(QStringLiteral("qt.modeltest")) && type >= QtWarningMsg) {
    ADD_FAILURE() << "QAbstractItemModelTester: " << message.toStdString();
  }
}

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fontconfig would look for a writable cache; the tests do not need one.
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    m_application = std::make_unique<QApplication>(m_argc, m_argv);
    qInstallMessageHandler(failOnModelTesterWarnings);
  }
  void TearDown() override {
    qInstallMessageHandler(nullptr);
    m_application.reset();
  }

 private:
  int m_argc = 1;
  char m_name[16] = "toolkit_qt";
  char* m_argv[2] = {m_name, nullptr};
  std::unique_ptr<QApplication> m_application;
};

// Registered before main runs; gtest owns the environment.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(std::make_unique<QtApplicationEnvironment>().release());

}  // namespace
