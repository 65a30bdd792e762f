// The entry of a layer's link check (tessivo_check_layer_links): never run, only linked.
int main()
{
    return 0;
}
