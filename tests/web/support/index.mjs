// The browser tests' and the browser benchmark's shared support: the browser, the page served
// from the build folder, the in-page frame watch and the picture's geometry.
export * from './browser.mjs';
export * from './frames.mjs';
export * from './geometry.mjs';
export { installFrameWatch } from './page-watch.mjs';
export * from './pace.mjs';
export * from './keys.mjs';
