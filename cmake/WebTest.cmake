# The browser test: headless Chromium plays the web site (build-web/site, which ./test builds first) by touch.
# It is registered where Node and Chromium are installed, and reports itself skipped when the web build
# or puppeteer-core is missing.
find_program(TILEDUEL_NODE node)
find_program(TILEDUEL_CHROMIUM NAMES chromium chromium-browser)
if(TILEDUEL_NODE AND TILEDUEL_CHROMIUM)
  add_test(NAME WebBrowser.PlaysLevelOneByTouchAndKeepsItsProgress
    COMMAND ${TILEDUEL_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/play.mjs ${CMAKE_CURRENT_SOURCE_DIR}/build-web/site
            ${CMAKE_CURRENT_BINARY_DIR}/web-test)
  set_tests_properties(WebBrowser.PlaysLevelOneByTouchAndKeepsItsProgress PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 900 COST 60 ENVIRONMENT "CHROMIUM=${TILEDUEL_CHROMIUM}")
endif()
