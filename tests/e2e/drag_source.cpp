// A drag source for tests: a small window that, when pressed, drags the file
// names given on its command line as a file manager would.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

class TDragSource : public QWidget {
 public:
  explicit TDragSource(QList<QUrl> urls) : Urls(std::move(urls)) {
    setWindowTitle(QStringLiteral("drag source"));
    setFixedSize(120, 120);
  }

 protected:
  void mousePressEvent(QMouseEvent* /*event*/) override {
    auto* mime = new QMimeData;
    mime->setUrls(Urls);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
  }

 private:
  QList<QUrl> Urls;
};

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QList<QUrl> urls;
  for (int i = 1; i < argc; ++i) {
    urls << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
  }
  TDragSource source(urls);
  source.move(0, 0);
  source.show();
  return application.exec();
}
