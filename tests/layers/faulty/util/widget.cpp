// A widget header.
#include <QWidget>
