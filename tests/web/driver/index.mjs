// The browser driver: the one way the suites, the benchmark and the
// pictures reach a browser.  Nothing outside this folder imports
// puppeteer-core or selenium-webdriver or starts a browser: puppeteer.mjs
// launches Chromium and Firefox, webkit.mjs WebKitGTK's MiniBrowser.
//
// - engines.mjs: Chromium, Firefox ESR and WebKitGTK behind one Engine and
//   Tab, and useEngine for a suite's tests in one engine;
// - tab.mjs: the Tab a test sees in every engine, and a page's load and
//   start waited for;
// - chromium-firefox.mjs: Chromium's and Firefox's Tab and Engine, over
//   puppeteer-core;
// - webkit.mjs: WebKitGTK's Tab and Engine, over WebKitWebDriver, with its
//   MiniBrowser started in an X server of its own;
// - puppeteer.mjs: puppeteer-core loaded, Chromium and Firefox launched,
//   headless or on Orca's desktop;
// - desktop.mjs: Orca's desktop (Xvfb, D-Bus, the accessibility bus, a
//   window manager) and what Orca said;
// - contract.mjs: the page's test contract read, and the native program's
//   own run to hold it against;
// - axe.mjs, pdf.mjs, in-view.mjs: the accessibility check, a printed
//   page's text, and what is on screen;
// - spreadsheet.mjs: a downloaded table as LibreOffice Calc opens it.
export {axeViolations} from './axe.mjs';
export {driveToEnd, readEarlier, readTranscript, requestsBeyond, runNative, watchRequests} from './contract.mjs';
export {Desktop, utterances} from './desktop.mjs';
export {engineNames, freePort, PageNeverLoaded, runToEnd, startEngine, useEngine} from './engines.mjs';
export {inView, offScreen} from './in-view.mjs';
export {pdfText} from './pdf.mjs';
export {libreOfficeText} from './spreadsheet.mjs';
export {firefoxPath, launchChromium, launchOnDesktop, setUpSuite} from './puppeteer.mjs';
