// The page's .js files are ES modules, as the browser loads them; Node is told
// so here, since the page has no package.json of its own to say it.
import { register } from "node:module";

register(new URL("./page_modules_hooks.mjs", import.meta.url));
