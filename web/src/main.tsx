import { QueryClientProvider } from "@tanstack/react-query";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./core/carryBoardAcrossReloads";
import { readStorage, storageKeys } from "./core/storage";
import { MainWindow } from "./frame/MainWindow";
import { createQueryClient } from "./frame/queryClient";
import { installFocusKeeper } from "./ui/focus-keeper";
import { Toaster } from "./ui/toaster";
import { TooltipProvider } from "./ui/tooltip";
import "./index.css";

const sidebarColor = readStorage(storageKeys.chromeBackgroundColor);
if (sidebarColor) document.documentElement.style.setProperty("--sidebar", sidebarColor);
else document.documentElement.style.removeProperty("--sidebar");

const root = document.getElementById("root");
if (!root) throw new Error("Could not find the root element.");
installFocusKeeper();

createRoot(root).render(
  <StrictMode>
    <QueryClientProvider client={createQueryClient()}>
      <TooltipProvider>
        <MainWindow />
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>
  </StrictMode>,
);
