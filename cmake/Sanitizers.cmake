# TWELVED_SANITIZE applies to every target of the build, so the stand-in
# libraries, the parser and the tests are instrumented alike.
if(TWELVED_SANITIZE)
  string(REPLACE ";" "," _san "${TWELVED_SANITIZE}")
  add_compile_options(-fsanitize=${_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_san})
endif()
