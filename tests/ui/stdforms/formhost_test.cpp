/*
 * Covers the registry that makes forms from class names, and the tab host that keeps one tab per
 * hosted form. The host follows each form's title, restores a form on request and drops its tab
 * when the form is deleted.
 */
#include "testhome.h"
#include "uitest.h"

#include "ui/stdforms/formregistry.h"
#include "ui/stdforms/formtabhost.h"

#include <QDialog>

TEST(FormRegistry, ClassesByName)
{
    EnsureApplication();
    FormClassRegistry registry;
    registry.add("TFOrnek", [](QWidget *parent) {
        auto *d = new QDialog(parent);
        d->setObjectName("FOrnek");
        return d;
    });
    // Lookup ignores case: "tfornek" finds the class added as "TFOrnek".
    EXPECT_TRUE(registry.contains("tfornek"));
    EXPECT_FALSE(registry.contains("TFYok"));
    EXPECT_EQ(registry.create("TFYok"), nullptr) << "an unknown class name stops nothing";
    std::unique_ptr<QWidget> w(registry.create("TFOrnek"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), "FOrnek");
    // The component name is the class name without its leading "T".
    EXPECT_EQ(FormClassRegistry::componentName("TFConfig"), "FConfig");
}

TEST(FormTabHost, TabsFollowTheirForms)
{
    EnsureApplication();
    FormTabHost host;
    EXPECT_EQ(host.objectName(), "PCForms");
    auto *a = new QDialog;
    a->setObjectName("FA");
    a->setWindowTitle("Form A");
    auto *b = new QDialog;
    b->setObjectName("FB");
    b->setWindowTitle("Form B");
    host.addForm(a);
    host.addForm(b);
    EXPECT_EQ(host.count(), 2);
    EXPECT_EQ(host.tabText(0), "Form A");
    // The form added last is made current.
    EXPECT_EQ(host.currentIndex(), 1);
    a->showMinimized();
    // bringBack un-minimises the named form and switches to its tab; an unknown or deleted name
    // gives false.
    EXPECT_TRUE(host.bringBack("FA"));
    EXPECT_FALSE(a->isMinimized());
    EXPECT_EQ(host.currentIndex(), 0);
    delete b;   // a closed form takes its tab along
    EXPECT_EQ(host.count(), 1);
    EXPECT_EQ(host.indexOf("FB"), -1);
    EXPECT_FALSE(host.bringBack("FB"));
    delete a;
    EXPECT_EQ(host.count(), 0);
}
