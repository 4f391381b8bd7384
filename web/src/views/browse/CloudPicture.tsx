// Pictures from the services: only https addresses are loaded, lazily and
// without telling the host where the page is; anything else shows the placeholder.
import type { ReactNode } from "react";
import { cn } from "../../ui/cn";

export const isHttpsAddress = (address: string | null | undefined): address is string => {
  if (!address) return false;
  try {
    return new URL(address).protocol === "https:";
  } catch {
    return false;
  }
};

interface CloudPictureProps {
  src: string | null | undefined;
  alt: string;
  className?: string;
  placeholder: ReactNode;
}

export function CloudPicture({ src, alt, className, placeholder }: CloudPictureProps) {
  if (!isHttpsAddress(src)) return <>{placeholder}</>;
  return <img data-slot="cloud-picture" src={src} alt={alt} loading="lazy" referrerPolicy="no-referrer" className={cn("object-cover", className)} />;
}

export const GuitarPlaceholder = ({ className }: { className?: string }) => (
  <span data-slot="picture-placeholder" className={cn("flex items-center justify-center bg-muted text-4xl", className)} aria-hidden>
    🎸
  </span>
);
