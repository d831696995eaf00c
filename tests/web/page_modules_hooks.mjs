// Loader hooks: every .js file under ORBILO_PAGE_DIR loads as an ES module.
import { pathToFileURL } from "node:url";

const page = pathToFileURL(`${process.env.ORBILO_PAGE_DIR ?? ""}/`).href;

export async function load(url, context, nextLoad) {
  if (url.startsWith(page) && url.endsWith(".js")) {
    return nextLoad(url, { ...context, format: "module" });
  }
  return nextLoad(url, context);
}
