# The user's pages that ship, the one list of them: the README and the pages
# of doc/ that users read, and the pictures they show.  Read by the build
# (CMakeLists.txt, for what the shipped copies depend on) and by the step
# that makes those copies (user_docs.cmake).
set(user_pages README.md doc/browser.md doc/key-wait.md)
set(user_pictures doc/images/console.png doc/images/page-phone-light.png doc/images/page-phone-dark.png)
